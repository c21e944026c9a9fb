// Starting the machine on a cartridge.
#pragma once

#include "machine/rom.h"

// Puts the image into the machine as it stands, and starts both processors from their reset.
void machine_start_cartridge(const rom_file& file);

// Replaces whatever runs, from power-on. The old cartridge's battery RAM has to be written before.
void machine_load_cartridge(const rom_file& file);

int menu_load_rom();
