// The CD drive's registers on the sub 68000's side of the gate array. Other register numbers read 0 and take nothing.
#pragma once

#include "common/types.h"

u8 scd_drive_read(u32 number);
void scd_drive_write(u32 number, u8 data);
