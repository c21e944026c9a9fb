// Turning the console into the Sega CD machine.
#pragma once

// Loads the chosen BIOS from the working directory. When it fails, the cartridge that runs goes on.
int menu_boot_sega_cd();
