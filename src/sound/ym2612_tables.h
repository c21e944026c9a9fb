// The tables that take the place of every power, logarithm and sine of the FM synthesis.
#pragma once

#include "sound/ym2612_chip.h"

// The amplitude of an attenuation, and from the second half on its negative. Each half has room for the sum of two
// attenuations, and is zero from ym2612_muted on.
constexpr int ym2612_level_half = 8192;
extern std::array<s32, 2 * ym2612_level_half> ym2612_level_table;

// One wave, as places in the level table.
extern std::array<u16, 2048> ym2612_sine_table;

// The attenuation by the high word of an envelope counter.
extern std::array<u16, high_word(ym2612_silence) + 1> ym2612_envelope_curve;

int ym2612_init_tables();  // the three above; always 1

// A chip's own tables, from its frequency base.
void ym2612_init_timetables(ym2612_chip& chip);
