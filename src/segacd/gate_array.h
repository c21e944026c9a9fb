// The gate array, through which the two 68000s talk. Each side has registers of its own, and 14 to 47 are shared.
#pragma once

#include "common/types.h"

void scd_main_gate_write(u32 number, u8 data);
u8 scd_main_gate_read(u32 number);

void scd_sub_gate_write(u32 number, u8 data);
u8 scd_sub_gate_read(u32 number);
