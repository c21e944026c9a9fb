// Save states: the video memories, work RAM, the start of Z80 RAM and the main 68000's registers, in one file beside
// the cartridge. The VDP's registers, the Z80 and the sound chips are no part of it.
#pragma once

bool state_allocate_buffer();
void state_free_buffer();

int menu_save_state();
int menu_restore_state();
