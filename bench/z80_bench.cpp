// The Z80 on the work of a sound driver, with maps like the console's.
#include "cpu/z80/z80.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>

namespace {

// Six tracks are stepped and each sends a register to the FM chip; then some samples go from the bank window to the
// DAC.
// clang-format off
constexpr auto driver = std::to_array<u8>({
    0x31, 0x00, 0x20,        // 00 start:  ld sp,2000h
    0xDD, 0x21, 0x00, 0x10,  // 03         ld ix,1000h
    0x06, 0x06,              // 07         ld b,6
    0xC5,                    // 09 track:  push bc
    0xDD, 0xCB, 0x00, 0x7E,  // 0A         bit 7,(ix+0)
    0xC0,                    // 0E         ret nz
    0xDD, 0x35, 0x01,        // 0F         dec (ix+1)
    0xDD, 0x7E, 0x01,        // 12         ld a,(ix+1)
    0xE6, 0x1F,              // 15         and 1Fh
    0x87,                    // 17         add a,a
    0x5F,                    // 18         ld e,a
    0x16, 0x00,              // 19         ld d,0
    0x21, 0x00, 0x11,        // 1B         ld hl,1100h
    0x19,                    // 1E         add hl,de
    0x4E,                    // 1F         ld c,(hl)
    0x23,                    // 20         inc hl
    0x7E,                    // 21         ld a,(hl)
    0xCB, 0x3F,              // 22         srl a
    0xFE, 0x60,              // 24         cp 60h
    0x30, 0xD8,              // 26         jr nc,start
    0xDD, 0x77, 0x02,        // 28         ld (ix+2),a
    0x78,                    // 2B         ld a,b
    0xF6, 0xA0,              // 2C         or 0A0h
    0xCD, 0x54, 0x00,        // 2E         call send
    0x11, 0x10, 0x00,        // 31         ld de,16
    0xDD, 0x19,              // 34         add ix,de
    0xC1,                    // 36         pop bc
    0x10, 0xD0,              // 37         djnz track
    0x21, 0x00, 0x80,        // 39         ld hl,8000h
    0x1E, 0x04,              // 3C         ld e,4
    0x4E,                    // 3E sample: ld c,(hl)
    0x23,                    // 3F         inc hl
    0x3E, 0x2A,              // 40         ld a,2Ah
    0xCD, 0x54, 0x00,        // 42         call send
    0x06, 0x08,              // 45         ld b,8
    0x10, 0xFE,              // 47         djnz $
    0x1D,                    // 49         dec e
    0x20, 0xF2,              // 4A         jr nz,sample
    0x3E, 0x9F,              // 4C         ld a,9Fh
    0x32, 0x11, 0x7F,        // 4E         ld (7F11h),a
    0xC3, 0x00, 0x00,        // 51         jp start
    0xF5,                    // 54 send:   push af
    0x3A, 0x00, 0x40,        // 55 busy:   ld a,(4000h)
    0x07,                    // 58         rlca
    0x38, 0xFA,              // 59         jr c,busy
    0xF1,                    // 5B         pop af
    0x32, 0x00, 0x40,        // 5C         ld (4000h),a
    0x79,                    // 5F         ld a,c
    0x32, 0x01, 0x40,        // 60         ld (4001h),a
    0xC9,                    // 63         ret
});
// clang-format on

// Of one round from start to start, which is about as long as a run in a frame.
constexpr int send_instructions = 9;
constexpr int send_tstates = 11 + 13 + 4 + 7 + 10 + 13 + 4 + 13 + 10;
constexpr int round_instructions = 3 + 6 * (25 + send_instructions) + 2 + 4 * (15 + send_instructions) + 3;
constexpr int round_tstates = 31 + (6 * (258 + send_tstates) - 5) + 17 + (4 * (159 + send_tstates) - 5) + 30;

std::array<u8, z80_space_size> space;
u8 last_written;

u8 read_device(u16, const z80_read_region&)
{
    return 0;
}

void write_device(u16, u8 value, const z80_write_region&)
{
    last_written = value;
}

constexpr z80_read_region read_map[] = {
    {0x4000, 0x4000, read_device},
    {0x4001, 0x4001, read_device},
    {0x4002, 0x4002, read_device},
    {0x4003, 0x4003, read_device},
    {0x7F11, 0x7F11, read_device},
    {0x8000, 0xFFFF, read_device},
    {},
};
constexpr z80_write_region write_map[] = {
    {0x4000, 0x4000, write_device}, {0x4001, 0x4001, write_device},
    {0x4002, 0x4002, write_device}, {0x4003, 0x4003, write_device},
    {0x6000, 0x6000, write_device}, {0x7F11, 0x7F11, write_device},
    {0x8000, 0xFFFF, write_device}, {},
};

void z80_mix(benchmark::State& state)
{
    std::ranges::copy(driver, space.begin());
    z80_context context{};
    context.base = space.data();
    context.mem_read_map = read_map;
    context.mem_write_map = write_map;
    z80_set_context(context);

    for ([[maybe_unused]] auto run : state)
        z80_exec(round_tstates - 1);

    const s64 tstates = state.iterations() * round_tstates;
    if (z80_current_context.pc != 0 || z80_current_context.cycle_total != tstates)
        state.SkipWithError("a run is not one round of the driver");
    state.SetItemsProcessed(state.iterations() * round_instructions);
    state.counters["items"] = static_cast<double>(state.items_processed());
    state.counters["emulated_hz"] = {static_cast<double>(tstates), benchmark::Counter::kIsRate};
}

}  // namespace

BENCHMARK(z80_mix)->Iterations(20000);
