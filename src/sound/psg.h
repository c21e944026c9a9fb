// The PSG, an SN76489: three square waves and a noise channel.
#pragma once

#include "common/types.h"

#include <span>

constexpr int psg_chip_count = 4;

int psg_init(int chip, int clock, int rate, int bits);  // always 0; `bits` plays no part
void psg_set_clock(int chip, int clock);                // periods that are already set keep their length

void psg_write(int chip, u8 data);

// The port of each chip in the form of a bus handler.
void psg0_write(int offset, u8 data);
void psg1_write(int offset, u8 data);
void psg2_write(int offset, u8 data);
void psg3_write(int offset, u8 data);

// Samples are never negative: silence is 0.
void psg_update_16(int chip, std::span<s16> buffer);
void psg_update_8(int chip, std::span<s8> buffer);
