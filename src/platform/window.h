// The window, and the graphics library behind it with its keyboard, mouse and timer.
#pragma once

const char* window_start_library();  // what is wrong, if it cannot start
void window_stop_library();

// A driver of the graphics library and a size. Autodetection means a window.
bool window_set_mode(int card, int width, int height);
