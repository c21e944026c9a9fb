// Starting the machine on a cartridge.
#pragma once

#include "machine/rom.h"

// Puts the image into the machine as it stands: the memories that a cartridge starts with are cleared, and the main
// 68000 and the Z80 start from their reset. The VDP's registers, the sound chips and the Sega CD keep their state.
void machine_insert_and_reset(const rom_file& file);

// Replaces whatever runs, from a power-on reset of the whole machine. The old cartridge's battery RAM has to be written
// before.
void machine_power_on_with(const rom_file& file);

int menu_load_rom();
