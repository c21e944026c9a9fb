// What the main 68000 sees at each address.
#pragma once

#include "machine/memory_map.h"

extern const memory_map main_cart_map;

// The console's own rows, which the Sega CD's maps hold too.
void map_add_work_ram(memory_map& map);
void map_add_console_ports(memory_map& map);

void vdp_writebyte(u32 address, u32 value, const m68k_write_region& region);
void bus_main_vdp_ww(u32 address, u32 value, const m68k_write_region& region);
