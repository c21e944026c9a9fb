// What the Z80 sees: its RAM, the sound chips and a window onto the 68000's memory.
#pragma once

#include "common/types.h"

// The bank register places the window. Both processors write it, a bit at a time and in series of nine.
inline u32 z80_bank;
inline u32 z80_bank_bits;  // how many of the series have come

void z80_bank_write(u32 value);

// Gives the Z80 a fresh context, reset and with its bus held.
void machine_start_z80();
