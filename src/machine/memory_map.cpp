/*
 * Spreads each row over the lists of the access kinds that it serves, so that the core searches
 * only rows that matter to the access at hand. map_install hands the core pointers into the map,
 * which therefore has to outlive the context's use of it.
 */
#include "machine/memory_map.h"

#include <algorithm>

namespace {

// Takes the first record that still carries the end mark. Of the 20 records at most 19 may be
// filled, since one has to stay behind them to end the core's search.
template <typename Region>
void append(std::array<Region, memory_map::capacity>& list, const Region& region)
{
    *std::ranges::find_if(list, [](const Region& other) { return other.low == m68k_list_end; }) = region;
}

void append_data(auto& list, const map_row& row, auto handler)
{
    // A row for code alone has neither handler nor data, and so stays out of the data lists.
    if (handler != nullptr || row.data != nullptr)
        append(list, {row.low, row.high, handler, row.data});
}

}  // namespace

void map_add_rows(memory_map& map, std::initializer_list<map_row> rows)
{
    for (const map_row& row : rows) {
        if (row.code != nullptr)
            append(map.fetch, {row.low, row.high, row.code});
        append_data(map.read_byte, row, row.read_byte);
        append_data(map.read_word, row, row.read_word);
        append_data(map.write_byte, row, row.write_byte);
        append_data(map.write_word, row, row.write_word);
    }
}

void map_install(m68k_context& context, const memory_map& map)
{
    context.fetch_regions = map.fetch.data();
    context.read_byte_regions = map.read_byte.data();
    context.read_word_regions = map.read_word.data();
    context.write_byte_regions = map.write_byte.data();
    context.write_word_regions = map.write_word.data();
}
