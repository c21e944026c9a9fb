// The screen's modes. One that cannot be set ends the program.
#pragma once

inline int display_width;
inline int display_height;

void machine_set_display_mode(int card, int width, int height);
void machine_enter_graphics_mode();  // the game's, 320x240

// The window goes away and leaves the keyboard to the terminal, until the text mode is left.
void machine_enter_text_mode();
void machine_leave_text_mode();
