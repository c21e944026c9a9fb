// The one palette of the 8-bit screen. Its first 64 entries are the colours of CRAM.
#pragma once

#include <allegro.h>

inline PALETTE screen_palette;

constexpr int border_colour = 250;  // never set, and so black

// Sends entries to the display, without waiting for its retrace.
void render_send_palette(int first, int last);

void render_update_palette();  // from CRAM
void render_print_palette();   // the levels of the first seven colours, on standard output
