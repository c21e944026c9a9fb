// The state of a YM2612: its timers, its six channels and their operators.
#pragma once

#include "common/types.h"

#include <array>

using ym2612_timer_hook = void (*)(int chip, int timer, int ticks, double seconds_per_tick);
using ym2612_interrupt_hook = void (*)(int chip, int line);

enum ym2612_envelope_phase : u8 { ym2612_off, ym2612_release, ym2612_sustain, ym2612_decay, ym2612_attack };

// The envelope counter runs through the attack from 0, and then through the 96 dB from full level to silence.
constexpr u32 ym2612_full_level = 0x10000000;
constexpr u32 ym2612_silence = 0x20000000;

// Attenuations are counted in 3/128 dB, and from this one on nothing is heard.
constexpr int ym2612_muted = 4095;

// In the phase increment of operator 1: the channel's increments and rates are out of date.
constexpr u32 ym2612_stale = 0xFFFFFFFF;

struct ym2612_operator {
    u8 detune;
    u8 multiple;  // in halves
    u32 phase;    // one wave is 2^24
    u32 phase_increment;

    u16 total_level;
    u16 level_in_use;  // under CSM it follows the total level only at a key-on
    u8 key_scale_shift;
    u8 rate_offset;
    std::array<u8, ym2612_attack + 1> rates;   // by envelope phase: where its row of the step table begins, or 0
    std::array<u32, ym2612_attack + 1> steps;  // by envelope phase: that row at the rate offset
    u32 sustain_level;
    ym2612_envelope_phase envelope_phase;
    u32 envelope_counter;
    u32 envelope_end;
    u32 envelope_step;

    // Stored, but without effect.
    u8 ssg_eg;
    u8 ams;
    u8 pms;
};

struct ym2612_frequency {
    u32 count;
    u8 latch;  // block and high bits of the F-number, until its low byte comes
    u8 key_code;
};

enum ym2612_output : u8 { ym2612_nowhere, ym2612_right, ym2612_left, ym2612_both };

struct ym2612_channel {
    std::array<ym2612_operator, 4> operators;  // 1, 2, 3, 4
    ym2612_output output;
    u8 algorithm;
    u8 feedback_shift;    // 0 for no feedback
    s32 previous_output;  // of operator 1
    ym2612_frequency frequency;
};

constexpr int ym2612_timer_a = 0;
constexpr int ym2612_timer_b = 1;

// The chip's own time runs in ticks of 144 clocks, and is counted in this many parts of one.
constexpr int ym2612_tick = 4096;

constexpr int ym2612_special_channel = 2;
constexpr int ym2612_dac_channel = 5;

// Bits of the type.
constexpr u8 ym2612_has_stereo = 0x04;
constexpr u8 ym2612_has_six_channels = 0x08;

// Bits of the mode. Either of the two gives each operator of the special channel a frequency of its own.
constexpr u8 ym2612_special_mode = 0x40;
constexpr u8 ym2612_csm_mode = 0x80;

struct ym2612_chip {
    u8 type;
    int index;
    int clock;
    int rate;
    u32 frequency_base;         // parts of a tick in one sample
    double timer_base;          // seconds in one tick
    std::array<u8, 2> address;  // the selected register of each port
    u8 mode;
    u8 dac_enable;  // bit 7 of the last byte written to register 0x2B; while it is set, channel 6 is not rendered

    u8 status;  // a bit for each timer that has expired
    u8 interrupt_mask;
    u8 interrupt_line;
    u16 ta;
    u8 tb;
    std::array<s64, 2> timer_counters;  // 0 while a timer stands
    ym2612_timer_hook timer_hook;       // whoever installs one keeps the time, and calls ym2612_timer_over
    ym2612_interrupt_hook interrupt_hook;

    // What depends on the frequency base.
    std::array<std::array<u32, 32>, 8> detune_table;  // by detune and key code, modulo 2^32
    std::array<u32, 94> attack_table;
    std::array<u32, 94> decay_table;
    std::array<u32, 2048> f_number_table;  // at block 7

    std::array<ym2612_frequency, 3> special_frequencies;  // of operators 3, 1, 2
    std::array<ym2612_channel, 6> channels;
};
