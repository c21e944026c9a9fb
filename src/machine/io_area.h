// The main 68000's I/O area: the version register, the controller ports and the Z80's bus and reset lines.
#pragma once

#include "cpu/m68k/m68k.h"

// The Z80 runs only while the 68000 has released its bus. A hold or a release sets both flags, so that it outlasts
// the frame's first slice, which shows the Z80 running whatever the flag says and then puts the flag back: that is
// the one other place where they are written (machine/schedule.cpp).
extern bool z80_running;
extern bool z80_running_saved;

// The bus request, the reset line, a power-on, a new cartridge and the menu's Z80 reset all hold the Z80 this way.
void machine_hold_z80();

// Withholds the frame's Z80 interrupts. A word release sets it, and only a start from the command line clears it.
extern bool z80_int_blocked;

u32 bus_main_io_rb(u32 address, const m68k_read_region& region);
u32 bus_main_io_rw(u32 address, const m68k_read_region& region);
void bus_main_io_wb(u32 address, u32 value, const m68k_write_region& region);
void bus_main_io_ww(u32 address, u32 value, const m68k_write_region& region);
