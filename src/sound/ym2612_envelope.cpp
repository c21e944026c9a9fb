/*
 * Turns an operator's envelope into one attenuation per sample. A counter climbs from 0 through
 * the attack and on along a falling line to ym2612_silence, and enter_phase sets its value, end
 * and step together. ym2612_envelope_step runs the stretch of samples that stays inside a phase,
 * then end_phase chains to the next one. The steps come from the chip's rate tables, which must
 * therefore be filled before a rate is set.
 */
#include "sound/ym2612_envelope.h"

#include "sound/ym2612_tables.h"

#include <algorithm>

namespace {

void enter_phase(ym2612_operator& op, ym2612_envelope_phase phase, u32 counter, u32 end)
{
    op.envelope_phase = phase;
    op.envelope_counter = counter;
    op.envelope_end = end;
    op.envelope_step = op.steps[phase];
}

void end_phase(ym2612_operator& op)
{
    switch (op.envelope_phase) {
    case ym2612_attack: enter_phase(op, ym2612_decay, ym2612_full_level, op.sustain_level); break;
    case ym2612_decay: enter_phase(op, ym2612_sustain, op.sustain_level, ym2612_silence); break;
    // A finished sustain keeps its phase, so keyed still holds and another key-on is ignored until
    // a key-off has come. A finished release goes to off instead.
    case ym2612_sustain: ym2612_stop_envelope(op, ym2612_sustain); break;
    default: ym2612_stop_envelope(op, ym2612_off); break;
    }
}

void load_step(const ym2612_chip& chip, ym2612_operator& op, ym2612_envelope_phase phase)
{
    const auto& table = phase == ym2612_attack ? chip.attack_table : chip.decay_table;
    // Rate 0 has to stand still whatever the offset, which would otherwise lift it to a running
    // entry of the table.
    op.steps[phase] = op.rates[phase] == 0 ? 0 : table[op.rates[phase] + op.rate_offset];
}

bool keyed(const ym2612_operator& op)
{
    return op.envelope_phase != ym2612_off && op.envelope_phase != ym2612_release;
}

s32 attenuation(const ym2612_operator& op)
{
    return std::min(ym2612_envelope_curve[high_word(op.envelope_counter)] + op.level_in_use, ym2612_muted);
}

// Of the next `limit` samples, those that leave the counter below `end`.
std::size_t samples_before(const ym2612_operator& op, u32 end, std::size_t limit)
{
    if (op.envelope_counter >= end)
        return 0;
    // With the counter at 10, the end at 20 and a step of 3 this gives 9 / 3 = 3 samples, up to
    // 19; a fourth would pass the end.
    return op.envelope_step == 0 ? limit
                                 : std::min<std::size_t>(limit, (end - op.envelope_counter - 1) / op.envelope_step);
}

// Behind the attack the curve is a straight line, so the attenuation is the high word of a counter of its own.
void run_falling(ym2612_operator& op, std::span<s32> attenuations)
{
    const u32 step = op.envelope_step;
    // The difference may wrap below zero, but adding it to a counter on the falling line wraps it
    // back.
    const u32 offset = make_long(op.level_in_use, 0) - ym2612_full_level;
    const std::size_t heard = samples_before(op, make_long(ym2612_muted, 0) - offset, attenuations.size());

    u32 counter = op.envelope_counter + offset;
    for (s32& value : attenuations.first(heard))
        value = high_word(counter += step);
    std::ranges::fill(attenuations.subspan(heard), ym2612_muted);
    op.envelope_counter += step * attenuations.size();
}

void run_attack(ym2612_operator& op, std::span<s32> attenuations)
{
    for (s32& value : attenuations) {
        op.envelope_counter += op.envelope_step;
        value = attenuation(op);
    }
}

}  // namespace

void ym2612_stop_envelope(ym2612_operator& op, ym2612_envelope_phase phase)
{
    // With the end one past the counter, samples_before grants the whole request at step 0. An end
    // equal to the counter would end the phase again at each sample.
    enter_phase(op, phase, ym2612_silence, ym2612_silence + 1);
    op.envelope_step = 0;
}

void ym2612_set_rate(const ym2612_chip& chip, ym2612_operator& op, ym2612_envelope_phase phase, u8 rate)
{
    op.rates[phase] = rate;
    load_step(chip, op, phase);
    if (op.envelope_phase == phase)
        op.envelope_step = op.steps[phase];
}

void ym2612_set_rate_offset(const ym2612_chip& chip, ym2612_operator& op, u8 offset)
{
    if (op.rate_offset == offset)
        return;
    op.rate_offset = offset;
    for (const ym2612_envelope_phase phase : {ym2612_attack, ym2612_decay, ym2612_sustain, ym2612_release})
        load_step(chip, op, phase);
}

void ym2612_key_on(ym2612_channel& channel, ym2612_operator& op)
{
    if (keyed(op))
        return;
    op.phase = 0;
    if (&op == &channel.operators.front())
        channel.previous_output = 0;
    enter_phase(op, ym2612_attack, 0, ym2612_full_level);
}

// A counter outside the falling line moves to the point of the line that has its attenuation.
void ym2612_key_off(ym2612_operator& op)
{
    if (!keyed(op))
        return;
    u32 counter = op.envelope_counter;
    // An attack counter whose curve entry is 100 moves to 100 high-word units behind
    // ym2612_full_level, where the line reads 100 too, so the release starts without a jump.
    if (!(counter & ym2612_full_level))
        counter = ym2612_full_level + make_long(ym2612_envelope_curve[high_word(counter)], 0);
    enter_phase(op, ym2612_release, counter, ym2612_silence);
}

void ym2612_csm_key_on(ym2612_channel& channel)
{
    for (ym2612_operator& op : channel.operators) {
        // Without the key-off a keyed operator would make ym2612_key_on return early. The release
        // begun here is replaced at once and never sounds.
        ym2612_key_off(op);
        op.level_in_use = op.total_level;
        ym2612_key_on(channel, op);
    }
}

bool ym2612_at_rest(const ym2612_operator& op)
{
    return op.envelope_counter == ym2612_silence && op.envelope_step == 0;
}

void ym2612_envelope_step(ym2612_operator& op, std::span<s32> attenuations)
{
    for (;;) {
        const std::size_t length = samples_before(op, op.envelope_end, attenuations.size());
        (op.envelope_phase == ym2612_attack ? run_attack : run_falling)(op, attenuations.first(length));
        if (length == attenuations.size())
            return;
        end_phase(op);
        // The sample that would reach the end takes the starting level of the new phase, and the
        // overshoot is dropped.
        attenuations[length] = attenuation(op);
        attenuations = attenuations.subspan(length + 1);
    }
}
