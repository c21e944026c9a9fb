// The three screens on which the joystick is calibrated.
#pragma once

void gui_calibrate_joystick();

// First asks on the keyboard whether the stick is digital, and so needs none. No command leads here.
void gui_calibrate_joystick_by_keyboard();
