// What the two 68000s see in the Sega CD machine, in each mode of the word RAM.
#pragma once

#include "segacd/state.h"

void scd_setup_2m();

// Called while the sub 68000 runs, which sees its new map at once.
void scd_set_word_ram_mode(word_ram_mode mode);

// The maps stay; the banks' contents change places.
void scd_swap_1m_banks();
