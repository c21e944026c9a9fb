/*
 * Turns 68000 addresses into host positions and keeps m68k_program, the view they are measured
 * against, in step. Searching and gathering both go through enter, which installs a region or
 * raises a fetch fault. Near a region's end, gathering replaces the view with a copy but keeps the
 * region for the next search. m68k_fetch_word touches neither the view nor the slice.
 */
#include "cpu/m68k/program.h"

#include "cpu/m68k/bus.h"
#include "cpu/m68k/regions.h"
#include "cpu/m68k/run_state.h"

namespace {

constexpr u8 unmapped_byte = 0xFF;

const u8* m68k_fetch_fault(u32 address)
{
    m68k_abandon_slice(m68k_slice_fetch_fault);
    m68k_program.region = nullptr;
    return m68k_leave_region(address);
}

const u8* enter(const m68k_program_region* region, u32 address)
{
    if (!region)
        return m68k_fetch_fault(address);
    const u32 last = region->high - region->low;
    // With last at 0xFFFF the span is 0xFFF7: from the highest offset below it, 0xFFF6, ten bytes
    // end exactly at 0xFFFF. A region too short gets 0, as the subtraction could wrap.
    const u32 span = last < m68k_longest_instruction ? 0 : last - m68k_longest_instruction + 2;
    m68k_program = {
        .region = region, .start = region->memory, .limit = region->memory + span, .span = span, .low = region->low};
    return region->memory + (address - region->low);
}

const m68k_program_region* nearest_region(u32 address)
{
    const m68k_program_region* current = m68k_program.region;
    return current && region_holds(*current, address) ? current
                                                      : find_region(m68k_current_context.fetch_regions, address);
}

// An instruction that reaches over the top of the 24 bits goes on at the bottom, if no region takes it on.
u8 program_byte(u32 address)
{
    for (const u32 place : {address, address & m68k_address_mask}) {
        if (const m68k_program_region* region = nearest_region(place))
            return region->memory[place - region->low];
    }
    return unmapped_byte;
}

}  // namespace

const u8* m68k_search_program(u32 address)
{
    return enter(find_region(m68k_current_context.fetch_regions, address), address);
}

const u8* m68k_gather_instruction(u32 address)
{
    const u8* position = enter(nearest_region(address), address);
    // A fault also leaves the position at the limit, so the null region is what tells it from a
    // position near the end.
    if (position < m68k_program.limit || !m68k_program.region)
        return position;

    // The copy goes byte by byte, since the instruction may run on into another region.
    for (u32 i = 0; i < m68k_gathered.size(); ++i)
        m68k_gathered[i] = program_byte(address + i);
    return m68k_leave_region(address);
}

u32 m68k_fetch_word(u32 address)
{
    address &= m68k_address_mask & ~1U;
    const m68k_program_region* region = find_region(m68k_current_context.fetch_regions, address);
    return region ? load_host_word(region->memory + (address - region->low)) : m68k_unmapped_word;
}
