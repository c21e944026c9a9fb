// The line renderer: draws the planes one line at a time and lets the 68000 run between the lines, so that what a
// program changes during a frame shows in the lines below.
#pragma once

// The machine's step between two lines.
inline void (*render_raster_step)() = [] {};

void render_frame_line_based();
void render_reset_line_scroll();
