// The two three-button pads, played on the keyboard or the joystick.
#pragma once

#include "common/types.h"

// What was last written to each port. Its bit 6 is the select line, which chooses the buttons that a read reports.
inline u32 pad1_latch;
inline u32 pad2_latch;

// The buttons are sampled at the moment of the read.
u8 pad1_read_byte();
u8 pad2_read_byte();
