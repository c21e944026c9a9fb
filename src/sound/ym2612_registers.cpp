// What a write to each register of the YM2612 does.
#include "sound/ym2612.h"
#include "sound/ym2612_envelope.h"
#include "sound/ym2612_timers.h"

namespace {

// The low two bits of a channel's or an operator's register choose among the three channels of its bank.
constexpr int channels_per_bank = 3;

// An operator's registers lie in the order 1, 3, 2, 4.
constexpr std::array operator_by_slot{0, 2, 1, 3};

// By the top four bits of an F-number.
constexpr std::array<u8, 16> ym2612_keycode_table{0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 3, 3, 3, 3, 3, 3};

// The entries are doubled factors, which keeps them whole: setting 0 gives 1 and setting 1 gives
// 2, so 0 runs at half the speed of 1.
constexpr std::array<u8, 16> ym2612_multiple_table{1, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30};

// In steps of 3 dB, but the last is 93 dB.
constexpr auto ym2612_sustain_table = [] {
    // The high word is 0x80, or 128 attenuation units of 3/128 dB each.
    constexpr u32 three_decibels = 0x800000;
    std::array<u32, 16> table{};
    for (u32 level = 0; level < table.size(); ++level)
        table[level] = ym2612_full_level + (level == 15 ? 31 : level) * three_decibels;
    return table;
}();

// One operator's increment serves as the flag for the whole channel. ym2612_update finds it and
// has all four increments worked out anew, so several writes between two updates cost one
// recalculation.
void mark_stale(ym2612_channel& channel)
{
    channel.operators[0].phase_increment = ym2612_stale;
}

bool keyed_by_timer(const ym2612_chip& chip, int channel)
{
    return channel == ym2612_special_channel && (chip.mode & ym2612_csm_mode);
}

void write_keys(ym2612_chip& chip, u8 value)
{
    // A value of 0xF5 names channel 1 of the second bank, so number becomes 4 on a chip with six
    // channels, and its upper four bits key on all four operators.
    int number = bits(value, 1, 0);
    if (number == channels_per_bank)
        return;
    if (bit(value, 2) && (chip.type & ym2612_has_six_channels))
        number += channels_per_bank;
    if (keyed_by_timer(chip, number))
        return;

    ym2612_channel& channel = chip.channels[number];
    // The key bits follow the operators' own order, 1 to 4, so operator_by_slot has no place here.
    for (int i = 0; i < std::ssize(channel.operators); ++i) {
        if (bit(value, 4 + i))
            ym2612_key_on(channel, channel.operators[i]);
        else
            ym2612_key_off(channel.operators[i]);
    }
}

void write_operator(ym2612_chip& chip, int number, int reg, u8 value)
{
    ym2612_channel& channel = chip.channels[number];
    // Bits 3 and 2 of the register give the slot: 0x44 has slot 1, which is operators[2], the
    // third operator.
    const u32 slot = bits(reg, 3, 2);
    ym2612_operator& op = channel.operators[operator_by_slot[slot]];
    const u8 rate = 2 * bits(value, 4, 0);

    switch (reg & 0xF0) {
    case ym2612_detune_multiple:
        op.detune = bits(value, 6, 4);
        op.multiple = ym2612_multiple_table[bits(value, 3, 0)];
        mark_stale(channel);
        break;
    // A setting of 127 becomes 4095, and 1 becomes 129 >> 2 = 32, or 0.75 dB. While timer A keys
    // the channel, the new level waits in total_level until ym2612_csm_key_on or a recalculation
    // takes it over.
    case ym2612_total_level:
        // Seven bits are stretched over twelve by repeating them.
        op.total_level = (bits(value, 6, 0) << 7 | bits(value, 6, 0)) >> 2;
        if (!keyed_by_timer(chip, number))
            op.level_in_use = op.total_level;
        break;
    case ym2612_key_scale_attack:
        // The shift cuts down the key code that recalculate adds to the rates. With key code 31,
        // setting 0 shifts by 3 and adds 3, while setting 3 adds the full 31.
        op.key_scale_shift = 3 - bits(value, 7, 6);
        ym2612_set_rate(chip, op, ym2612_attack, rate);
        mark_stale(channel);
        break;
    case ym2612_decay_rate: ym2612_set_rate(chip, op, ym2612_decay, rate); break;
    case ym2612_sustain_rate: ym2612_set_rate(chip, op, ym2612_sustain, rate); break;
    case ym2612_sustain_release:
        op.sustain_level = ym2612_sustain_table[bits(value, 7, 4)];
        // Four bits are spread over the same scale as the doubled five-bit rates, from 2 to 62. As
        // 0 does not occur, load_step looks up every release in the table, where the offset can
        // still speed it up.
        ym2612_set_rate(chip, op, ym2612_release, 4 * bits(value, 3, 0) + 2);
        break;
    case ym2612_ssg_envelope:
        op.ssg_eg = bits(value, 3, 0);
        if (bit(value, 3))
            ym2612_log("OPN %d,%d,%d :SSG-TYPE envelope selected (not supported )\n", chip.index, number, slot);
        break;
    }
}

// The high half of a frequency waits in the latch for the low one.
void write_frequency(ym2612_chip& chip, ym2612_channel& channel, ym2612_frequency& frequency, bool high, u8 value)
{
    if (high) {
        frequency.latch = bits(value, 5, 0);
        return;
    }
    // A latch of 0x22 and a value of 0x69 give block 4 and F-number 0x269. Its top four bits are
    // 4, so the key code is 4 * 4 + 0 = 16. The table holds the counts of block 7, and each block
    // below halves them. The latch stays as it is, so a further low write uses it again.
    const u32 block = bits(frequency.latch, 5, 3);
    const u16 f_number = make_word(bits(frequency.latch, 2, 0), value);
    frequency.key_code = block * 4 + ym2612_keycode_table[bits(f_number, 10, 7)];
    frequency.count = chip.f_number_table[f_number] >> (7 - block);
    mark_stale(channel);
}

void write_channel(ym2612_chip& chip, int number, int reg, u8 value)
{
    ym2612_channel& channel = chip.channels[number];
    switch (reg & 0xFC) {
    case ym2612_frequency_low:
    case ym2612_frequency_high: write_frequency(chip, channel, channel.frequency, bit(reg, 2), value); break;
    case ym2612_special_low:
    case ym2612_special_high:
        // These registers exist in the first bank only. Their channel bits choose one of the three
        // extra frequencies, but the frequencies all belong to the special channel, which is the
        // one marked stale.
        if (number < channels_per_bank)
            write_frequency(chip, chip.channels[ym2612_special_channel], chip.special_frequencies[number], bit(reg, 2),
                            value);
        break;
    case ym2612_feedback_algorithm:
        channel.algorithm = bits(value, 2, 0);
        // Setting 1 gives a shift of 7, the weakest feedback, and 7 gives a shift of 1. A shift of
        // 0 means none, and add_waves tests for it.
        channel.feedback_shift = bits(value, 5, 3) == 0 ? 0 : 8 - bits(value, 5, 3);
        break;
    case ym2612_output_selection:
        if (chip.type & ym2612_has_stereo) {
            channel.operators[2].ams = bits(value, 1, 0);
            channel.operators[2].pms = bits(value, 6, 4);
            channel.output = static_cast<ym2612_output>(bits(value, 7, 6));
        }
        break;
    }
}

}  // namespace

void ym2612_write_mode(ym2612_chip& chip, int reg, u8 value)
{
    switch (reg) {
    // The ten-bit value comes in two writes, and each keeps the other's bits: 0x80 here and 3 in
    // the low register make 0x203. A running timer is not touched; load_timer reads the value at
    // the next start.
    case ym2612_timer_a_high: chip.ta = value << 2 | bits(chip.ta, 1, 0); break;
    case ym2612_timer_a_low: chip.ta = bits(chip.ta, 9, 2) << 2 | bits(value, 1, 0); break;
    case ym2612_timer_b_value: chip.tb = value; break;
    case ym2612_mode: ym2612_set_mode(chip, value); break;
    case ym2612_keys: write_keys(chip, value); break;
    }
}

void ym2612_write_reg(ym2612_chip& chip, int reg, u8 value)
{
    int number = bits(reg, 1, 0);
    // The value 3 names no channel. Let through, it would reach the first channel of the next
    // bank.
    if (number == channels_per_bank)
        return;
    if (reg >= ym2612_second_bank)
        number += channels_per_bank;

    if (low_byte(reg) < ym2612_frequency_low)
        write_operator(chip, number, reg, value);
    else
        write_channel(chip, number, reg, value);
}
