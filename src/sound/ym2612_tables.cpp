/*
 * Fills the lookup tables with which the synthesis replaces multiplication of amplitudes by
 * addition of attenuations. Three tables are shared by all chips and filled once by
 * ym2612_init_tables. ym2612_init_timetables fills those that depend on a chip's frequency base,
 * and has to run again whenever that base changes. Both work in units of 3/128 dB and in the
 * counter scale of the envelope.
 */
#include "sound/ym2612_tables.h"

#include <algorithm>
#include <cmath>
#include <numbers>

std::array<s32, 2 * ym2612_level_half> ym2612_level_table;
std::array<u16, 2048> ym2612_sine_table;
std::array<u16, high_word(ym2612_silence) + 1> ym2612_envelope_curve;

namespace {

constexpr double decibels_per_unit = 3.0 / 128;
constexpr s32 peak_amplitude = (1 << 26) - 1;

// By detune and key code.
constexpr s8 ym2612_detune_table[4][32] = {
    {},
    {0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6, 6, 7, 8, 8, 8, 8},
    {1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6, 6, 7, 8, 8, 9, 10, 11, 12, 13, 14, 16, 16, 16, 16},
    {2, 2, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6, 6, 7, 8, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 20, 22, 22, 22, 22},
};

// In ticks, at the slowest rate.
constexpr double attack_duration = 399128;
constexpr double decay_duration = 5514396;

constexpr int slowest_rate = 4;
constexpr int first_instant_attack = 62;
constexpr int fastest_rate = 63;
// One less than the whole attack, so an instant attack reaches attenuation 0 with its first sample
// and ends with its second.
constexpr u32 largest_step = ym2612_full_level - 1;

void fill_level_table()
{
    for (int attenuation = 0; attenuation < ym2612_muted; ++attenuation) {
        const auto amplitude = static_cast<s32>(peak_amplitude / std::pow(10, attenuation * decibels_per_unit / 20));
        ym2612_level_table[attenuation] = amplitude;
        ym2612_level_table[ym2612_level_half + attenuation] = -amplitude;
    }
}

void fill_sine_table()
{
    auto& sine = ym2612_sine_table;
    constexpr int half_wave = sine.size() / 2;
    sine[0] = sine[half_wave] = ym2612_muted;
    // A quarter wave is computed and mirrored: i = 1 fills entries 1 and 1023, and 1025 and 2047
    // with the offset that selects negative amplitudes. Entries 0 and 1024 are set apart because
    // the logarithm has no finite value there.
    for (int i = 1; i <= half_wave / 2; ++i) {
        const double decibels = 20 * std::log10(1 / std::sin(std::numbers::pi * i / half_wave));
        sine[i] = sine[half_wave - i] = static_cast<u16>(decibels / decibels_per_unit);
        sine[half_wave + i] = sine[2 * half_wave - i] = ym2612_level_half + sine[i];
    }
}

void fill_envelope_curve()
{
    constexpr int length = high_word(ym2612_full_level);
    for (int i = 0; i < length; ++i) {
        const double to_go = static_cast<double>(length - 1 - i) / length;
        // The attack falls as an eighth power, from nearly the full attenuation to 0 at its last
        // entry. The second half is the straight line on which run_falling and ym2612_key_off
        // rely.
        ym2612_envelope_curve[i] = static_cast<u16>(std::pow(to_go, 8) * length);
        ym2612_envelope_curve[length + i] = i;
    }
    ym2612_envelope_curve.back() = ym2612_muted;
}

// Four rates double the speed, except among the last four, which are alike.
u32 envelope_step(u32 frequency_base, int rate, double duration)
{
    if (rate < slowest_rate)
        return 0;
    // Rate 10 has a fraction of 2 / 4 and is doubled once, so it runs 1.5 * 2 = 3 times as fast as
    // rate 4. Rates 60 to 63 have no fraction.
    const double fraction = rate / 4 < fastest_rate / 4 ? rate % 4 / 4.0 : 0;
    const double speed = std::ldexp(frequency_base * (1 + fraction) / ym2612_tick, rate / 4 - 1);
    return static_cast<u32>(std::min<double>(speed * ym2612_full_level / duration, largest_step));
}

}  // namespace

int ym2612_init_tables()
{
    // Entry 0 holds the peak amplitude once filled, so a zero there means that nothing has been
    // done yet.
    if (ym2612_level_table[0] == 0) {
        fill_level_table();
        fill_sine_table();
        fill_envelope_curve();
    }
    return 1;
}

void ym2612_init_timetables(ym2612_chip& chip)
{
    // The products below are taken in 64 bits, because they can outgrow 32 before the division.
    const u64 base = chip.frequency_base;
    for (std::size_t f_number = 0; f_number < chip.f_number_table.size(); ++f_number)
        chip.f_number_table[f_number] = f_number * base / 8;

    constexpr std::size_t detunes = std::size(ym2612_detune_table);
    for (std::size_t detune = 0; detune < detunes; ++detune) {
        for (std::size_t key_code = 0; key_code < std::size(ym2612_detune_table[0]); ++key_code) {
            const u32 offset = ym2612_detune_table[detune][key_code] * base / 512;
            chip.detune_table[detune][key_code] = offset;
            chip.detune_table[detunes + detune][key_code] = -offset;
        }
    }

    for (int i = 0; i < std::ssize(chip.attack_table); ++i) {
        // A rate of up to 62 plus an offset of up to 31 gives indices up to 93, and those past the
        // fastest rate repeat it.
        const int rate = std::min(i, fastest_rate);
        chip.attack_table[i] = rate < first_instant_attack ? envelope_step(base, rate, attack_duration) : largest_step;
        chip.decay_table[i] = envelope_step(base, rate, decay_duration);
    }
}
