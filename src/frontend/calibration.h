// The three screens on which the joystick is calibrated.
#pragma once

void gui_calibrate_joystick();
