/*
 * Carries out the 68000's data accesses through the region lists of the current context. A search
 * picks the region by address from the list for that size and direction; then either its handler
 * is called or its memory is touched directly, in host order. Searches that end in plain memory
 * leave a shortcut behind, and stale shortcuts are dropped after every handler call. A long is two
 * word accesses, high word first.
 */
#include "cpu/m68k/bus.h"

#include "common/byte_order.h"
#include "cpu/m68k/regions.h"
#include "cpu/m68k/shortcuts.h"

namespace {

// All ones; narrower reads keep the low bits, 0xFF or 0xFFFF.
constexpr u32 unmapped = 0xFFFFFFFF;

// Also brings the address down to the 24 bits that leave the processor.
template <typename Region>
const Region* search(const Region* list, m68k_list_shortcuts& shortcuts, u32& address)
{
    // The caller's own variable changes, so its later offsets from region.low are right:
    // 0xFFFFF000 becomes 0xFFF000.
    address &= m68k_address_mask;
    const Region* region = find_region(list, address);
    // A region with a handler gets no shortcut, since its accesses have to reach the handler.
    if (region && !region->handler)
        m68k_add_shortcut(shortcuts, list, region, address);
    return region;
}

u32 call_handler(const m68k_read_region& region, u32 address)
{
    const u32 value = region.handler(address, region);
    m68k_drop_stale_shortcuts();
    return value;
}

void call_handler(const m68k_write_region& region, u32 address, u32 value)
{
    region.handler(address, value, region);
    m68k_drop_stale_shortcuts();
}

template <typename Region>
u8& byte_in(const Region& region, u32 address)
{
    // The offset is what changes places, so a memory region must start at an even address for
    // bytes and words to agree.
    return region.userdata[host_byte_offset(address - region.low)];
}

// An odd word at the region's last byte would reach beyond it, and is taken as the last word.
template <typename Region>
u8* word_in(const Region& region, u32 address)
{
    // In a region that ends at 0xFFFFFF, a word at 0xFFFFFF is taken from 0xFFFFFE.
    return region.userdata + (std::min(address, region.high - 1) - region.low);
}

u16 read_word_from(const m68k_read_region& region, u32 address)
{
    return region.handler ? low_word(call_handler(region, address)) : load_host_word(word_in(region, address));
}

void write_word_to(const m68k_write_region& region, u32 address, u16 value)
{
    if (region.handler)
        call_handler(region, address, value);
    else
        store_host_word(word_in(region, address), value);
}

}  // namespace

u8 m68k_read_byte(u32 address)
{
    const auto* region = search(m68k_current_context.read_byte_regions, m68k_shortcuts.read_byte, address);
    if (!region)
        return static_cast<u8>(unmapped);
    return region->handler ? static_cast<u8>(call_handler(*region, address)) : byte_in(*region, address);
}

u16 m68k_read_word(u32 address)
{
    const auto* region = search(m68k_current_context.read_word_regions, m68k_shortcuts.read_word, address);
    return region ? read_word_from(*region, address) : low_word(unmapped);
}

u32 m68k_read_long(u32 address)
{
    const auto* region = search(m68k_current_context.read_word_regions, m68k_shortcuts.read_word, address);
    if (!region)
        return unmapped;
    // Read in a statement of its own, because C++ does not fix the order in which arguments are
    // evaluated, and handlers may have side effects.
    const u16 high = read_word_from(*region, address);
    const u32 second = address + 2;
    // Past the region's end the second word gets its own search, which also wraps the address:
    // after 0xFFFFFE comes 0.
    return make_long(high, second <= region->high ? read_word_from(*region, second) : m68k_read_word(second));
}

void m68k_write_byte(u32 address, u8 value)
{
    const auto* region = search(m68k_current_context.write_byte_regions, m68k_shortcuts.write_byte, address);
    // A write that finds no region is dropped.
    if (region && region->handler)
        call_handler(*region, address, value);
    else if (region)
        byte_in(*region, address) = value;
}

void m68k_write_word(u32 address, u16 value)
{
    if (const auto* region = search(m68k_current_context.write_word_regions, m68k_shortcuts.write_word, address))
        write_word_to(*region, address, value);
}

// Unlike a read, a write whose first word is unmapped still looks for a home for its second.
void m68k_write_long(u32 address, u32 value)
{
    const auto* region = search(m68k_current_context.write_word_regions, m68k_shortcuts.write_word, address);
    if (region)
        write_word_to(*region, address, high_word(value));
    const u32 second = address + 2;
    if (region && second <= region->high)
        write_word_to(*region, second, low_word(value));
    else
        m68k_write_word(second, low_word(value));
}
