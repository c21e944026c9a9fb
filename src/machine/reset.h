// The states from which the machine starts.
#pragma once

// Clears every memory, the cartridge image included. The settings and the processors' contexts stay.
void machine_power_on_reset();

// Readies the machine for the image that lies in rom_image: its memories, its map and its battery RAM.
void machine_insert_cartridge();
