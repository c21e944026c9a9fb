// The dialog in which a player chooses the keyboard or a type of joystick.
#pragma once

void gui_controller_dialog(const char* title, int player);
