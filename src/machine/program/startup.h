// The way from the program's start to a machine with a cartridge in it and a 320x240 screen.
#pragma once

// Logs, settings, memory, the CD drive, sound and the graphics library.
void machine_start_host();

// The title screen, and then the menu bar until a cartridge is loaded.
void machine_ask_for_cartridge();

void machine_start_from_command_line(const char* path);
