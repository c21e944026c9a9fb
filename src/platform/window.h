// The window, and the graphics library behind it with its keyboard, mouse and timer.
#pragma once

#include <string>

std::string window_start_library();  // what is wrong, if it cannot start; nothing where it started
void window_stop_library();

// A driver of the graphics library and a size. Autodetection means a window.
bool window_set_mode(int card, int width, int height);
