/*
 * Carries out Z80 memory and port accesses by searching the live context's maps, where the first
 * region that holds the address wins. A memory region passes the access to its handler or, without
 * one, to its own block, and unclaimed memory falls through to the flat base space. Ports have
 * handlers only: an unclaimed read gives 0xFF and an unclaimed write is dropped. Words are split
 * into two byte accesses, low byte first.
 */
#include "cpu/z80/bus.h"

#include "cpu/z80/run.h"

#include <algorithm>

namespace {

constexpr z80_context& cpu = z80_current_context;

constexpr u8 open_bus = 0xFF;

// Only the low 16 bits are compared, so no region can begin at the address z80_map_end.
template <typename Region>
bool ends_map(const Region& region)
{
    return low_word(region.low) == z80_map_end;
}

template <typename Region>
bool holds(const Region& region, u16 address)
{
    return address <= region.high && address >= region.low;
}

template <typename Region>
const Region* find_region(const Region* map, u16 address)
{
    if (map)
        for (; !ends_map(*map); ++map)
            if (holds(*map, address))
                return map;
    return nullptr;
}

// A handler is given the second byte of a word wherever it lies, but a block of memory ends where it ends.
template <typename Region>
const Region* find_high_byte_region(const Region* map, const Region* first, u16 address)
{
    // With plain memory at 0x8000-0x8FFF, a word at 0x8FFF needs a new search for 0x9000, whereas
    // a handler would be given 0x9000 itself. If no region holds the low byte, the high byte goes
    // to base memory without a search.
    return !first || first->handler || holds(*first, address) ? first : find_region(map, address);
}

template <typename Region>
u16 first_mapped_address(const Region* map)
{
    // The map need not be sorted, and an empty or null one gives the last address.
    u32 first = z80_last_address;
    for (; map && !ends_map(*map); ++map)
        first = std::min(first, map->low);
    return low_word(first);
}

template <typename Region, typename... Value>
auto call_handler(const Region& region, u16 address, Value... value)
{
    z80_sync_counts();
    return region.handler(address, value..., region);
}

template <typename Region>
u8& plain_byte(const Region* region, u16 address)
{
    return region ? region->userdata[address - region->low] : cpu.base[address];
}

u8 read_from(const z80_read_region* region, u16 address)
{
    return region && region->handler ? call_handler(*region, address) : plain_byte(region, address);
}

void write_to(const z80_write_region* region, u16 address, u8 value)
{
    if (region && region->handler)
        call_handler(*region, address, value);
    else
        plain_byte(region, address) = value;
}

}  // namespace

void z80_survey_maps()
{
    z80_run.first_mapped_read = first_mapped_address(cpu.mem_read_map);
    z80_run.first_mapped_write = first_mapped_address(cpu.mem_write_map);
}

u8 z80_read_mapped(u16 address)
{
    return read_from(find_region(cpu.mem_read_map, address), address);
}

void z80_write_mapped(u16 address, u8 value)
{
    write_to(find_region(cpu.mem_write_map, address), address, value);
}

u16 z80_read_mapped_word(u16 address)
{
    // The sum is cut to 16 bits, so the byte after 0xFFFF is at 0.
    const u16 next = address + 1;
    const z80_read_region* region = find_region(cpu.mem_read_map, address);
    // The low byte is read in a statement of its own because C++ does not fix the order in which
    // two arguments of one call are evaluated, and handlers must see the low byte first.
    const u8 low = read_from(region, address);
    return make_word(read_from(find_high_byte_region(cpu.mem_read_map, region, next), next), low);
}

void z80_write_mapped_word(u16 address, u16 word)
{
    const u16 next = address + 1;
    const z80_write_region* region = find_region(cpu.mem_write_map, address);
    write_to(region, address, low_byte(word));
    write_to(find_high_byte_region(cpu.mem_write_map, region, next), next, high_byte(word));
}

u8 z80_read_port(u16 port)
{
    const z80_in_region* region = find_region(cpu.io_read_map, port);
    return region ? call_handler(*region, port) : open_bus;
}

void z80_write_port(u16 port, u8 value)
{
    if (const z80_out_region* region = find_region(cpu.io_write_map, port))
        call_handler(*region, port, value);
}

// Memory is tested first, kinds from z80_bus_ports up count as ports, and whatever remains is
// refused without an access.
int z80_bus_read(u32 kind, u16 address)
{
    if (kind == z80_bus_memory)
        return z80_read_mapped(address);
    return kind >= z80_bus_ports ? z80_read_port(address) : z80_refused;
}

int z80_bus_write(u32 kind, u16 address, u8 value)
{
    if (kind == z80_bus_memory)
        z80_write_mapped(address, value);
    else if (kind >= z80_bus_ports)
        z80_write_port(address, value);
    else
        return z80_refused;
    return 0;
}
