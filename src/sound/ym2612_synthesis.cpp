// Turns the state of a YM2612 into samples. No register changes meanwhile, so each channel runs a whole block alone.
#include "sound/ym2612.h"
#include "sound/ym2612_envelope.h"
#include "sound/ym2612_tables.h"
#include "sound/ym2612_timers.h"

#include <algorithm>

namespace {

constexpr int block_size = 1024;
using block = std::array<s32, block_size>;

// Where an operator's value is added: to the phase of a later operator, or to the channel's output.
constexpr u8 in2 = 1 << 1;
constexpr u8 in3 = 1 << 2;
constexpr u8 in4 = 1 << 3;
// The bit numbers are the indices into sums in add_waves: in2 marks sums[1], and out marks
// sums[4], the last.
constexpr u8 out = 1 << 4;

// By algorithm and operator.
constexpr u8 connections[8][4] = {
    {in2, in3, in4, out},              // 1-2-3-4
    {in3, in3, in4, out},              // (1 + 2)-3-4
    {in4, in3, in4, out},              // (1 + 2-3)-4
    {in2, in4, in4, out},              // (1-2 + 3)-4
    {in2, out, in4, out},              // 1-2 + 3-4
    {in2 | in3 | in4, out, out, out},  // 1-(2 + 3 + 4)
    {in2, out, out, out},              // 1-2 + 3 + 4
    {out, out, out, out},              // 1 + 2 + 3 + 4
};

void recalculate(ym2612_chip& chip, int number)
{
    ym2612_channel& channel = chip.channels[number];
    const bool special = number == ym2612_special_channel && (chip.mode & (ym2612_special_mode | ym2612_csm_mode));
    // The three extra frequencies are stored in the order of their registers, which serve
    // operators 3, 1 and 2. Operator 4 keeps the channel's own frequency.
    const auto& [third, first, second] = chip.special_frequencies;
    const std::array special_frequencies{first, second, third, channel.frequency};

    for (std::size_t i = 0; i < channel.operators.size(); ++i) {
        ym2612_operator& op = channel.operators[i];
        const ym2612_frequency& frequency = special ? special_frequencies[i] : channel.frequency;
        // A negative detune is stored as a wrapped unsigned number, so this addition subtracts it.
        // The result also overwrites the stale mark in the first operator.
        op.phase_increment = (frequency.count + chip.detune_table[op.detune][frequency.key_code]) * op.multiple;
        ym2612_set_rate_offset(chip, op, frequency.key_code >> op.key_scale_shift);
        op.level_in_use = op.total_level;
    }
}

// A whole wave is 1 << 24 of phase, and its top eleven bits choose among the 2048 sine entries.
// Both tables work in attenuations, so adding two of them multiplies the amplitudes. Bits above
// the wave are ignored, which lets the phase wrap freely.
s32 wave(u32 phase, s32 attenuation)
{
    return ym2612_level_table[ym2612_sine_table[bits(phase, 23, 13)] + static_cast<u32>(attenuation)];
}

// Operator 1 modulates itself with its last output, and passes on the mean of that and the new one.
s32 wave_with_feedback(u32 phase, s32 attenuation, int shift, s32& previous)
{
    // A muted operator leaves the previous output alone, just as a channel at rest does when it
    // skips the waves. The next sample that is heard feeds back from it, unless a key-on has
    // cleared it.
    if (attenuation == ym2612_muted)
        return 0;
    const s32 older = previous;
    previous = wave(phase + (older >> shift), attenuation);
    return (previous + older) / 2;
}

// The algorithm is a template parameter, so the connection tests in the inner loop work on
// constants. The function advances copies of the phases; ym2612_calc_channel moves the real ones
// afterwards.
template <int Algorithm>
void add_waves(ym2612_channel& channel, const std::array<block, 4>& attenuations, std::span<s32> output)
{
    const auto& [op1, op2, op3, op4] = channel.operators;
    std::array phases{op1.phase, op2.phase, op3.phase, op4.phase};
    const std::array increments{op1.phase_increment, op2.phase_increment, op3.phase_increment, op4.phase_increment};
    const int shift = channel.feedback_shift;
    s32 previous = channel.previous_output;

    for (std::size_t sample = 0; sample < output.size(); ++sample) {
        std::array<s32, 5> sums{};  // the inputs of the four operators, then the output
        // The operators must run in ascending order, because each one reads its sum after the
        // earlier ones have added to it. In algorithm 4, operator 1 adds to sums[1], operator 2
        // reads that and adds to sums[4], and 3 and 4 do the same by way of sums[3]. A modulator
        // at its peak of nearly 1 << 26 shifts the phase by almost four waves.
        for (int op = 0; op < 4; ++op) {
            const u32 phase = phases[op] += increments[op];
            const s32 attenuation = attenuations[op][sample];
            const s32 value = op == 0 && shift != 0 ? wave_with_feedback(phase, attenuation, shift, previous)
                                                    : wave(phase + sums[op], attenuation);
            for (int target = 0; target < std::ssize(sums); ++target)
                if (bit(connections[Algorithm][op], target))
                    sums[target] += value;
        }
        output[sample] += sums.back();
    }
    channel.previous_output = previous;
}

constexpr std::array add_waves_by_algorithm{add_waves<0>, add_waves<1>, add_waves<2>, add_waves<3>,
                                            add_waves<4>, add_waves<5>, add_waves<6>, add_waves<7>};

void ym2612_calc_channel(ym2612_channel& channel, std::span<s32> output)
{
    // With all four at rest every attenuation would be ym2612_muted and no counter would move, so
    // leaving out both steps changes nothing.
    if (!std::ranges::all_of(channel.operators, ym2612_at_rest)) {
        std::array<block, 4> attenuations;
        for (std::size_t op = 0; op < attenuations.size(); ++op)
            ym2612_envelope_step(channel.operators[op], std::span(attenuations[op]).first(output.size()));
        add_waves_by_algorithm[channel.algorithm](channel, attenuations, output);
    }
    for (ym2612_operator& op : channel.operators)
        op.phase += op.phase_increment * output.size();
}

// Two carriers at their peak fill the range.
void mix_side(const block& both, const block& side, std::span<s16> samples)
{
    // One carrier peaks at (1 << 26) - 1, which gives 16383, and two together give 32767. Anything
    // louder is clipped.
    constexpr int scale = 12;
    // Even 24 carriers, four in each of six channels, add up to less than 1 << 31, so the sums fit
    // before the shift.
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<s16>(ym2612_limit((both[i] + side[i]) >> scale, INT16_MAX, INT16_MIN));
}

void render_block(ym2612_chip& chip, std::span<s16> left, std::span<s16> right)
{
    std::array<block, ym2612_both + 1> outputs;
    // The channels add to these arrays, which start out uninitialised. Only the part that this
    // block uses is cleared.
    for (block& output : outputs)
        std::fill_n(output.begin(), left.size(), 0);

    // The DAC takes the last channel's place, whose time then stands still.
    for (ym2612_channel& channel : std::span(chip.channels).first(ym2612_dac_channel + (chip.dac_enable ? 0 : 1)))
        ym2612_calc_channel(channel, std::span(outputs[channel.output]).first(left.size()));

    mix_side(outputs[ym2612_both], outputs[ym2612_left], left);
    mix_side(outputs[ym2612_both], outputs[ym2612_right], right);
}

}  // namespace

void ym2612_update(int chip, const std::array<s16*, 2>& buffers, int length)
{
    ym2612_chip& fm = ym2612_chips[chip];
    for (int number = 0; number < std::ssize(fm.channels); ++number)
        if (fm.channels[number].operators[0].phase_increment == ym2612_stale)
            recalculate(fm, number);

    // A block ends where timer A does, because that may key a channel on.
    for (int done = 0; done < length;) {
        // If 1000 samples are wanted and timer A expires with the 300th, the first block has 300
        // samples. Counting them keys the channel, and the other 700 follow as a second block,
        // since the timer then stands still.
        const int count = ym2612_samples_to_timer_a(fm, std::min(length - done, block_size));
        render_block(fm, std::span(buffers[0] + done, count), std::span(buffers[1] + done, count));
        ym2612_count_timer(fm, ym2612_timer_a, count);
        done += count;
    }
    // Timer B only sets its flag and may raise the interrupt, so it needs no block border and is
    // counted once for the whole length.
    ym2612_count_timer(fm, ym2612_timer_b, length);
}
