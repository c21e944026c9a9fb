// Dumps: the memories as they are held, in files of fixed names in the working directory.
#pragma once

#include "common/types.h"

enum class dump : u8 { ram, rom, cram, vram, vsram, z80_ram, program_ram, word_ram_bank0, word_ram_bank1, word_ram_2m };

// Both report a file that cannot be written, and stop there.
bool machine_dump(dump which);
void machine_dump_memories();
