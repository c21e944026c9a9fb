/*
 * Holds the memory, the recording devices and the loading and running steps that the tests share.
 * The space and the access record are global: devices append to the record as the processor calls
 * them, and load empties both before it restarts the processor. Maps are attached afterwards,
 * because load replaces the whole context.
 */
#include "cpu/z80/test_z80.h"

#include <algorithm>
#include <cstdio>

std::array<u8, z80_space_size> space;
std::vector<std::string> accesses;

namespace {

template <typename... Number>
void note(const char* format, Number... numbers)
{
    char text[32];
    std::snprintf(text, sizeof text, format, numbers...);
    accesses.emplace_back(text);
}

u8 read_port(u16 port, const z80_in_region&)
{
    note("in %04x", port);
    return ~port;
}

void write_port(u16 port, u8 value, const z80_out_region&)
{
    note("out %04x=%02x", port, value);
}

constexpr z80_read_region read_map[] = {{0x4000, 0x4003, read_device}, {0x8000, 0xFFFF, read_device}, {}};
// The regions stand in the opposite order to read_map, so a search cannot take ascending addresses
// for granted.
constexpr z80_write_region write_map[] = {{0x8000, 0xFFFF, write_device}, {0x4000, 0x4003, write_device}, {}};
constexpr z80_in_region in_map[] = {{0x70, 0x7F, read_port}, {}};
constexpr z80_out_region out_map[] = {{0x70, 0x7F, write_port}, {}};

}  // namespace

u8 read_device(u16 address, const z80_read_region&)
{
    note("read %04x", address);
    // Cut to a byte, the value tells the address: 4003h reads as FCh.
    return ~address;
}

void write_device(u16 address, u8 value, const z80_write_region&)
{
    note("write %04x=%02x", address, value);
}

void load(const std::vector<u8>& code)
{
    space.fill(0);
    std::ranges::copy(code, space.begin() + origin);
    accesses.clear();
    // The blank context comes first, since a reset keeps the time and a pending request; AF, PC
    // and SP are set last, since a reset writes them.
    z80_set_context({});
    z80_reset();
    z80_cycle_count(1);
    cpu.base = space.data();
    cpu.af = 0;
    cpu.pc = origin;
    cpu.sp = stack_top;
}

void attach_devices()
{
    cpu.mem_read_map = read_map;
    cpu.mem_write_map = write_map;
    cpu.io_read_map = in_map;
    cpu.io_write_map = out_map;
}

u32 run(s32 budget)
{
    const u32 before = cpu.cycle_total;
    z80_cycle_count(1);
    EXPECT_EQ(z80_exec(budget), z80_slice_done);
    EXPECT_EQ(z80_cycle_count(0), cpu.cycle_total - before);
    return cpu.cycle_total - before;
}

u32 step()
{
    return run(0);
}

u16 word_at(u16 address)
{
    // FFFFh + 1 is 10000h as an int, which low_word brings back to 0.
    return make_word(space[low_word(address + 1)], space[address]);
}
