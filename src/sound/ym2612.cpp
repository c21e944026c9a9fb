/*
 * Creates and resets the chips, and sorts writes at their ports. ym2612_init must come first,
 * since the other routines index the array without a check. An even port stores a register number,
 * and the odd port after it writes that register: DAC and mode registers are picked out in the
 * first bank, and the rest go to ym2612_write_reg.
 */
#include "sound/ym2612.h"

#include "sound/ym2612_envelope.h"
#include "sound/ym2612_tables.h"
#include "sound/ym2612_timers.h"

#include <new>

ym2612_chip* ym2612_chips;
u32 ym2612_dac_data;
u8 ym2612_status_value = 3;

namespace {

constexpr u8 chip_type = 0x10 | ym2612_has_six_channels | ym2612_has_stereo;
constexpr int clocks_per_tick = 144;
constexpr u8 both_timers = 3;

void write_both_banks(ym2612_chip& chip, int reg, u8 value)
{
    ym2612_write_reg(chip, reg, value);
    ym2612_write_reg(chip, ym2612_second_bank + reg, value);
}

// Registers 0xB6 down to 0x30 are written in both banks: 0xC0, both sides on, from 0xB4 up, and 0
// below.
void ym2612_reset_channels(ym2612_chip& chip)
{
    for (ym2612_channel& channel : chip.channels)
        for (ym2612_operator& op : channel.operators)
            ym2612_stop_envelope(op, ym2612_off);

    // Downwards, so that each frequency's high half is written before its low one.
    for (int reg = ym2612_output_selection + 2; reg >= ym2612_detune_multiple; --reg)
        write_both_banks(chip, reg, reg >= ym2612_output_selection ? ym2612_both << 6 : 0);
}

void write_first_bank(ym2612_chip& chip, u8 reg, u8 value)
{
    // The two DAC registers are tested first, because they also match the mask for 0x20-0x2F
    // below.
    if (reg == ym2612_dac_sample)
        ym2612_dac_data = value;
    else if (reg == ym2612_dac_switch)
        chip.dac_enable = value & 0x80;
    else if ((reg & 0xF0) == ym2612_mode_registers)
        ym2612_write_mode(chip, reg, value);
    else
        ym2612_write_reg(chip, reg, value);
}

}  // namespace

int ym2612_init(int count, int clock, int rate, ym2612_timer_hook timer_hook, ym2612_interrupt_hook interrupt_hook)
{
    if (ym2612_chips || count < 0)
        return -1;
    ym2612_chips = new (std::nothrow) ym2612_chip[count]{};
    if (!ym2612_chips)
        return -1;

    ym2612_init_tables();
    for (int index = 0; index < count; ++index) {
        ym2612_chip& chip = ym2612_chips[index];
        chip.type = chip_type;
        chip.index = index;
        chip.clock = clock;
        chip.rate = rate;
        chip.timer_hook = timer_hook;
        chip.interrupt_hook = interrupt_hook;
        // Comes last, as the reset computes its time bases from the clock and rate set above.
        ym2612_reset(index);
    }
    return 0;
}

void ym2612_shutdown()
{
    delete[] ym2612_chips;
    // Null lets ym2612_init succeed again, and makes a second shutdown harmless.
    ym2612_chips = nullptr;
}

void ym2612_reset(int chip)
{
    ym2612_set_prescaler(chip, clocks_per_tick, clocks_per_tick);

    ym2612_chip& fm = ym2612_chips[chip];
    fm.interrupt_mask = both_timers;
    fm.status = 0;
    ym2612_set_mode(fm, 0);
    fm.ta = fm.tb = 0;
    fm.timer_counters = {};
    ym2612_reset_channels(fm);
    fm.dac_enable = 0;
}

void ym2612_set_prescaler(int chip, int prescaler, int timer_prescaler)
{
    ym2612_chip& fm = ym2612_chips[chip];
    // At 7670442 Hz, 44100 samples and a prescaler of 144 this gives 4947, or about 1.2 ticks a
    // sample. The product exceeds 32 bits. A rate of 0 is kept out of the division.
    fm.frequency_base = fm.rate == 0 ? 0 : s64{fm.clock} * ym2612_tick / fm.rate / prescaler;
    fm.timer_base = fm.rate == 0 ? 0 : static_cast<double>(timer_prescaler) / fm.clock;
    ym2612_init_timetables(fm);
}

int ym2612_port_write(int chip, int port, u8 value)
{
    ym2612_chip& fm = ym2612_chips[chip];
    const bool second_bank = bit(port, 1);
    // Each bank remembers its own register, which stays selected for repeated writes.
    u8& address = fm.address[second_bank];
    if (!bit(port, 0))
        address = value;
    else if (second_bank)
        ym2612_write_reg(fm, ym2612_second_bank + address, value);
    else
        write_first_bank(fm, address, value);
    return fm.interrupt_line;
}

u8 ym2612_read(int chip, int port)
{
    if (port != 0)
        ym2612_log("YM2612 #%d:A=%d read unmapped area\n", chip, port);
    return ym2612_chips[chip].status;
}

void ym2612_timer_over(int chip, int timer)
{
    ym2612_expire_timer(ym2612_chips[chip], timer == ym2612_timer_a ? ym2612_timer_a : ym2612_timer_b);
}

void ym2612_log(const char*, ...)
{
}
