/*
 * Runs the two timers, either by counting the samples rendered or through a hook that is told
 * their length. A mode write starts them, and ym2612_expire_timer stops them, sets their flags and
 * lets timer A key the special channel in CSM mode. A counter of 0 means that a timer is stopped.
 */
#include "sound/ym2612_timers.h"

#include "sound/ym2612_envelope.h"

#include <algorithm>

namespace {

// Timer A's bits of the mode. Timer B's lie one higher.
constexpr int load_bit = 0;
constexpr int flag_enable_bit = 2;
constexpr int flag_reset_bit = 4;

void load_timer(ym2612_chip& chip, int timer)
{
    const int ticks = timer == ym2612_timer_a ? 1024 - chip.ta : (256 - chip.tb) * 16;
    // With a hook installed the counter is not counted down. It merely marks the timer as running
    // until ym2612_expire_timer clears it.
    chip.timer_counters[timer] = ticks * ym2612_tick;
    if (chip.timer_hook)
        chip.timer_hook(chip.index, timer, ticks, chip.timer_base);
}

bool counted_in_samples(const ym2612_chip& chip, int timer)
{
    return chip.timer_counters[timer] != 0 && !chip.timer_hook && chip.frequency_base != 0;
}

}  // namespace

void ym2612_set_interrupt_line(ym2612_chip& chip)
{
    const u8 line = (chip.status & chip.interrupt_mask) != 0;
    if (line == chip.interrupt_line)
        return;
    chip.interrupt_line = line;
    if (chip.interrupt_hook)
        chip.interrupt_hook(chip.index, line);
}

// Nothing but its expiry stops a timer, and one that runs is not loaded again.
void ym2612_set_mode(ym2612_chip& chip, u8 mode)
{
    chip.mode = mode;
    // A mode of 0x15 clears timer A's flag, lets its next expiry set it again, and starts the
    // timer if it is stopped.
    chip.status &= ~bits(mode, flag_reset_bit + 1, flag_reset_bit);
    ym2612_set_interrupt_line(chip);
    for (const int timer : {ym2612_timer_b, ym2612_timer_a})
        if (bit(mode, load_bit + timer) && chip.timer_counters[timer] == 0)
            load_timer(chip, timer);
}

int ym2612_samples_to_timer_a(const ym2612_chip& chip, int limit)
{
    if (!counted_in_samples(chip, ym2612_timer_a))
        return limit;
    // This rounds up: a counter of 100 and a base of 30 give 99 / 30 + 1 = 4 samples, since three
    // would leave 10.
    return static_cast<int>(std::min<s64>(limit, (chip.timer_counters[ym2612_timer_a] - 1) / chip.frequency_base + 1));
}

void ym2612_count_timer(ym2612_chip& chip, int timer, int samples)
{
    if (!counted_in_samples(chip, timer))
        return;
    chip.timer_counters[timer] -= s64{samples} * chip.frequency_base;
    if (chip.timer_counters[timer] <= 0)
        ym2612_expire_timer(chip, timer);
}

void ym2612_expire_timer(ym2612_chip& chip, int timer)
{
    if (bit(chip.mode, flag_enable_bit + timer)) {
        chip.status |= 1 << timer;
        ym2612_set_interrupt_line(chip);
    }
    // Without this ym2612_set_mode would take the timer for a running one and not load it again.
    chip.timer_counters[timer] = 0;
    if (timer == ym2612_timer_a && (chip.mode & ym2612_csm_mode))
        ym2612_csm_key_on(chip.channels[ym2612_special_channel]);
}
