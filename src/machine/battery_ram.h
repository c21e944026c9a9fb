// Battery RAM: the range of the cartridge image that outlives a run.
#pragma once

void sram_load();  // when a cartridge is inserted
void sram_save();  // before it leaves the machine

// For an exit that another thread takes: the main thread takes a copy between frames, and that is what is written.
void sram_take_copy();
bool sram_write_copy();

// Before the image is overwritten: from then on, nothing in it is a save.
void sram_forget();
