// The 68000 of the cases: 16 MB of plain memory, for data and program alike.
#include "common/byte_order.h"
#include "cpu/m68k/m68k.h"
#include "cpu/vectors/cases.h"

#include <algorithm>
#include <sys/mman.h>

namespace {

constexpr auto register_names =
    std::to_array<std::string_view>({"D0", "D1", "D2", "D3", "D4", "D5", "D6", "D7", "A0", "A1", "A2", "A3", "A4", "A5",
                                     "A6", "A7", "other SP", "PC", "SR"});
// Positions behind D0 to A7 in a case's register list; run_case appends these three in the same
// order.
constexpr std::size_t other_sp_field = 16;
constexpr std::size_t pc_field = 17;
constexpr std::size_t sr_field = 18;

constexpr u32 memory_size = 0x1000000;
// madvise takes only an address at the start of a page, which this alignment gives for pages of up
// to 64 KB.
alignas(0x10000) std::array<u8, memory_size> memory;

constexpr m68k_program_region fetch_map[] = {{0, memory_size - 1, memory.data()}, {}};
constexpr m68k_read_region read_map[] = {{0, memory_size - 1, nullptr, memory.data()}, {}};
constexpr m68k_write_region write_map[] = {{0, memory_size - 1, nullptr, memory.data()}, {}};

// An instruction may write words that its case does not list. Handing the pages back zeroes them all, and far faster
// than a fill would.
void clear_memory()
{
    if (madvise(memory.data(), memory.size(), MADV_DONTNEED) != 0)
        memory.fill(0);
}

void load_state(const cpu_state& state)
{
    m68k_context context{};
    context.fetch_regions = fetch_map;
    context.read_byte_regions = context.read_word_regions = read_map;
    context.write_byte_regions = context.write_word_regions = write_map;
    // The context sets the count; parse_case has made sure that the list is long enough.
    std::copy_n(state.registers.begin(), context.registers.size(), context.registers.begin());
    context.other_sp = state.registers[other_sp_field];
    context.pc = state.registers[pc_field];
    context.sr = low_word(state.registers[sr_field]);
    m68k_set_context(context);
    // Addresses are even and below memory_size here, so both bytes of the word lie inside the
    // array.
    for (const memory_cell& cell : state.memory)
        store_host_word(&memory[cell.address], low_word(cell.value));
}

case_outcome run_case(const cpu_case& test)
{
    // Clearing must come before loading, which stores the case's cells. The context is blank but
    // for the maps and the case's registers, so cycle_total is later reported as it stands, with
    // nothing subtracted.
    m68k_init();
    clear_memory();
    load_state(test.before);
    m68k_exec(1);

    const m68k_context& context = m68k_current_context;
    case_outcome outcome{.state = {}, .time = context.cycle_total};
    outcome.state.registers.assign(context.registers.begin(), context.registers.end());
    outcome.state.registers.insert(outcome.state.registers.end(), {context.other_sp, context.pc, context.sr});
    // The list in `after` decides what is read back, so a word that changes without being listed
    // there goes unreported.
    for (const memory_cell& cell : test.after.memory)
        outcome.state.memory.push_back({cell.address, load_host_word(&memory[cell.address])});
    return outcome;
}

}  // namespace

// All 16 bits of SR fall under the mask: a mask of 1Fh leaves FFE0h uncompared.
const processor m68k_processor{.name = "m68k",
                               .register_names = register_names,
                               .flag_register = sr_field,
                               .flag_bits = 0xFFFF,
                               .memory_size = memory_size,
                               .cell_size = 2,
                               .run = run_case};
