// A Z80 for a test: an empty space, and devices that note each access.
#pragma once

#include "cpu/z80/z80.h"

#include <gmock/gmock.h>

#include <array>
#include <string>
#include <vector>

inline constexpr z80_context& cpu = z80_current_context;

constexpr u16 origin = 0x0100;
constexpr u16 stack_top = 0x2000;
constexpr u32 both_iffs = z80_iff1 | z80_iff2;

extern std::array<u8, z80_space_size> space;

// Such as "read 4000", "write 4000=12", "in 007f" and "out 007f=12".
extern std::vector<std::string> accesses;

// A read gives the low byte of its address, inverted.
u8 read_device(u16 address, const z80_read_region& region);
void write_device(u16 address, u8 value, const z80_write_region& region);

// Gives a fresh processor without maps, with `code` at the origin and NOPs all around.
void load(const std::vector<u8>& code);

// Puts devices at 0x4000-0x4003, from 0x8000 on, and at ports 0x70-0x7F.
void attach_devices();

// Gives the T-states that were counted.
u32 run(s32 budget);
u32 step();

u16 word_at(u16 address);
