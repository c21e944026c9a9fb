// The Sega CD machine's time. Its frames render no sound, and so nothing holds them to their speed.
#pragma once

#include "common/types.h"

inline u8 scd_boot_frames;  // run since the last boot that found a drive

// The machine runs its boot frames, then loads the disc's program, and then stands still.
void scd_run_pass();

void scd_run_frame();

// The drive's two lamps, below the picture.
void scd_draw_lamps();
