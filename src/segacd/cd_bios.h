// The sub 68000's CD-BIOS calls. The BIOS's entry is pointed at a stub, whose one write reaches the handler here.
#pragma once

#include "cpu/m68k/m68k.h"

void scd_hook_cd_bios();

u32 bus_sub_cdbios_rb(u32 address, const m68k_read_region& region);
constexpr auto bus_sub_cdbios_rw = bus_sub_cdbios_rb;
void bus_sub_cdbios_wb(u32 address, u32 value, const m68k_write_region& region);
void bus_sub_cdbios_ww(u32 address, u32 value, const m68k_write_region& region);
