// An operator's envelope: off, then attack, decay and sustain from the key-on, and release from the key-off.
#pragma once

#include "sound/ym2612_chip.h"

#include <span>

void ym2612_stop_envelope(ym2612_operator& op, ym2612_envelope_phase phase);

// A new rate takes hold at once, even in the middle of its phase. A new offset waits for the next phase.
void ym2612_set_rate(const ym2612_chip& chip, ym2612_operator& op, ym2612_envelope_phase phase, u8 rate);
void ym2612_set_rate_offset(const ym2612_chip& chip, ym2612_operator& op, u8 offset);

void ym2612_key_on(ym2612_channel& channel, ym2612_operator& op);
void ym2612_key_off(ym2612_operator& op);
void ym2612_csm_key_on(ym2612_channel& channel);

// Silent, and staying so until a register is written.
bool ym2612_at_rest(const ym2612_operator& op);

// Runs the envelope for some samples, and gives the operator's whole attenuation in each, ym2612_muted at most.
void ym2612_envelope_step(ym2612_operator& op, std::span<s32> attenuations);
