// The YM2612: six FM channels of four operators each. It has no LFO and no SSG envelopes, and its DAC is not played.
#pragma once

#include "common/types.h"
#include "sound/ym2612_chip.h"

#include <algorithm>
#include <array>

// From 0x30 on, each is the first of its kind: that of the bank's first channel, and of its operator 1.
enum ym2612_register {
    ym2612_mode_registers = 0x20,
    ym2612_timer_a_high = 0x24,
    ym2612_timer_a_low = 0x25,
    ym2612_timer_b_value = 0x26,
    ym2612_mode = 0x27,
    ym2612_keys = 0x28,
    ym2612_dac_sample = 0x2A,
    ym2612_dac_switch = 0x2B,
    ym2612_detune_multiple = 0x30,
    ym2612_total_level = 0x40,
    ym2612_key_scale_attack = 0x50,
    ym2612_decay_rate = 0x60,
    ym2612_sustain_rate = 0x70,
    ym2612_sustain_release = 0x80,
    ym2612_ssg_envelope = 0x90,
    ym2612_frequency_low = 0xA0,
    ym2612_frequency_high = 0xA4,
    ym2612_special_low = 0xA8,
    ym2612_special_high = 0xAC,
    ym2612_feedback_algorithm = 0xB0,
    ym2612_output_selection = 0xB4,
    ym2612_second_bank = 0x100,
};

// From ym2612_init to ym2612_shutdown, else null. Every routine that takes a chip's number needs them.
extern ym2612_chip* ym2612_chips;

// The last byte written to register 0x2A. Bit 7 of register 0x2B is the chip's own `dac_enable`.
extern u32 ym2612_dac_data;

// What both processors read from the ports, in place of the chip's own status.
extern u8 ym2612_status_value;

// Gives 0, or -1 when the chips exist already or cannot be made. Either hook may be null.
int ym2612_init(int count, int clock, int rate, ym2612_timer_hook timer_hook, ym2612_interrupt_hook interrupt_hook);
void ym2612_shutdown();
void ym2612_reset(int chip);
void ym2612_set_prescaler(int chip, int prescaler, int timer_prescaler);

// Ports 0 and 2 select a register of the first and the second bank, 1 and 3 write it. Gives the interrupt line.
int ym2612_port_write(int chip, int port, u8 value);
u8 ym2612_read(int chip, int port);

void ym2612_write_mode(ym2612_chip& chip, int reg, u8 value);  // 0x20-0x2F
void ym2612_write_reg(ym2612_chip& chip, int reg, u8 value);   // the others; the second bank's from 0x100

void ym2612_timer_over(int chip, int timer);

// Renders `length` samples into the left and the right buffer, and runs the timers for as long.
void ym2612_update(int chip, const std::array<s16*, 2>& buffers, int length);

// Takes the core's diagnostics as printf would, and drops them.
void ym2612_log(const char* format, ...);

constexpr s32 ym2612_limit(s32 value, s32 maximum, s32 minimum)
{
    return std::clamp(value, minimum, maximum);
}
