// The video display processor's ports. It has no timing of its own: the status word and the HV counter are what the
// frame's schedule and the line renderer put there.
#pragma once

#include "common/types.h"

inline u16 vdp_status_word;
inline u8 hv_counter_low;
inline u8 hv_counter_high;

// The bus latches a word, and then names the port that it was meant for.
void vdp_latch_word(u16 word);
void vdp_write_control();
void vdp_write_data();

void vdp_power_on_reset();
