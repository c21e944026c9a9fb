// The main 68000's I/O area: the version register, the controller ports and the Z80's bus and reset lines.
#pragma once

#include "cpu/m68k/m68k.h"

u32 bus_main_io_rb(u32 address, const m68k_read_region& region);
u32 bus_main_io_rw(u32 address, const m68k_read_region& region);
void bus_main_io_wb(u32 address, u32 value, const m68k_write_region& region);
void bus_main_io_ww(u32 address, u32 value, const m68k_write_region& region);
