// The YM2612's two timers, with the status flags and the interrupt line that they drive.
#pragma once

#include "sound/ym2612_chip.h"

// After any change of the status or the mask.
void ym2612_set_interrupt_line(ym2612_chip& chip);

// Register 0x27.
void ym2612_set_mode(ym2612_chip& chip, u8 mode);

// Of the next `limit` samples, those up to the one with which timer A expires.
int ym2612_samples_to_timer_a(const ym2612_chip& chip, int limit);

void ym2612_count_timer(ym2612_chip& chip, int timer, int samples);
void ym2612_expire_timer(ym2612_chip& chip, int timer);
