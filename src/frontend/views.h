// The menu commands that show something, and the choice of the screen's mode.
#pragma once

// These draw under the bar, which stays open.
int menu_view_genesis_registers();
int menu_view_gate_array();
int menu_view_vram();

int menu_view_rom_info();
int menu_about_tovi();
int menu_display();
