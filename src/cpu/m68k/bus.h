// The 68000's data accesses, each a search of a list of the current context. Unmapped memory reads as all ones.
#pragma once

#include "common/types.h"

constexpr u32 m68k_address_mask = 0xFFFFFF;

u8 m68k_read_byte(u32 address);
u16 m68k_read_word(u32 address);
u32 m68k_read_long(u32 address);

void m68k_write_byte(u32 address, u8 value);
void m68k_write_word(u32 address, u16 value);
void m68k_write_long(u32 address, u32 value);
