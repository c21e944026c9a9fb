// Battery RAM: the range of the cartridge image that outlives a run.
#pragma once

void sram_load();  // when a cartridge is inserted
void sram_save();  // before it leaves the machine

bool sram_write_file();  // the same without a word to the player

// Before the image is overwritten: from then on, nothing in it is a save.
void sram_forget();
