// The joystick. The player names one of many types; each keeps its identifier, and all open the host's joystick.
#pragma once

#include <allegro.h>

constexpr int joy_type_4_button = AL_ID('4', 'B', 'U', 'T');
inline int joy_type = joy_type_4_button;

void initialise_joystick();

// The corners of the stick's travel, for a driver that asks for them. The kernel's driver measures its own.
void calibrate_joystick_tl();
void calibrate_joystick_br();

// The type and the calibration, in the graphics library's configuration, which config_save then writes.
void joystick_load_settings();
void joystick_save_settings();
