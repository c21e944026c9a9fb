// The Z80's accesses: straight into its space, or through the maps of the live context.
#pragma once

#include "common/byte_order.h"
#include "cpu/z80/z80.h"

constexpr u16 z80_last_address = z80_space_size - 1;

inline u16 z80_load_word(const u8* space, u16 address)
{
    if (address == z80_last_address) [[unlikely]]
        return make_word(space[0], space[address]);
    return load_host_word(space + address);
}

inline void z80_store_word(u8* space, u16 address, u16 word)
{
    space[address] = low_byte(word);
    space[static_cast<u16>(address + 1)] = high_byte(word);
}

// Return addresses go past the maps.
inline void z80_push_return_address(u8* space, u16 address)
{
    z80_current_context.sp -= 2;
    z80_store_word(space, z80_current_context.sp, address);
}

// Notes for a run where the maps begin.
void z80_survey_maps();

u8 z80_read_mapped(u16 address);
void z80_write_mapped(u16 address, u8 value);

// One search, with the address of the low byte, finds the region for both bytes.
u16 z80_read_mapped_word(u16 address);
void z80_write_mapped_word(u16 address, u16 word);

u8 z80_read_port(u16 port);
void z80_write_port(u16 port, u8 value);
