#include "sound/psg.h"

#include <algorithm>
#include <array>

namespace {

// Time is counted in parts of a sample, so that edges inside one are averaged into it and do not alias.
constexpr s64 sample_time = 0x10000;
constexpr int clocks_per_step = 16;

constexpr int tone_channels = 3;
constexpr int noise_channel = 3;

// Each channel has two registers, the second for its attenuation.
constexpr int tone2_register = 4;
constexpr int noise_register = 6;
constexpr u16 full_attenuation = 0x0F;

constexpr u32 noise_preset = 0x0F35;
constexpr u32 white_feedback = 0x12000;
constexpr u32 periodic_feedback = 0x8000;

// In steps of 2 dB. Three channels at full volume just fill the range.
constexpr auto volume_table = [] {
    std::array<u32, 16> table{};
    double volume = 0x2AAA;
    for (int attenuation = 0; attenuation < full_attenuation; ++attenuation) {
        table[attenuation] = static_cast<u32>(volume);
        volume /= 1.258925412;
    }
    return table;
}();
constexpr u32 loudest_mix = 0x7FFF0000;

struct psg_channel {
    u32 volume;
    s64 period;  // half a wave, or the time between two shifts of the noise
    s64 count;   // the time to the next edge or shift
    bool high;
};

struct psg_chip {
    int sample_rate;
    s64 step;  // the time of one unit of a tone register
    std::array<u16, 8> registers;
    int last_register;
    u32 shift_register;
    u32 feedback;
    std::array<psg_channel, 4> channels;
};

std::array<psg_chip, psg_chip_count> psg_chips;

bool is_tone_register(int number)
{
    return number % 2 == 0 && number != noise_register;
}

u32 noise_rate(const psg_chip& psg)
{
    return bits(psg.registers[noise_register], 1, 0);
}

constexpr u32 rate_of_tone2 = 3;

void set_noise_period(psg_chip& psg)
{
    const u32 rate = noise_rate(psg);
    psg.channels[noise_channel].period = rate == rate_of_tone2 ? 2 * psg.channels[2].period : psg.step << (5 + rate);
}

void set_tone_period(psg_chip& psg, int number)
{
    psg.channels[number / 2].period = psg.step * std::max<u16>(psg.registers[number], 1);
    if (number == tone2_register && noise_rate(psg) == rate_of_tone2)
        set_noise_period(psg);
}

void restart_noise(psg_chip& psg)
{
    psg.shift_register = noise_preset;
    psg.channels[noise_channel].high = true;
}

void write_latch(psg_chip& psg, int number, u8 value)
{
    psg.last_register = number;
    psg.registers[number] = (psg.registers[number] & ~0x0F) | value;
    if (is_tone_register(number)) {
        set_tone_period(psg, number);
    } else if (number == noise_register) {
        psg.feedback = bit(value, 2) ? white_feedback : periodic_feedback;
        set_noise_period(psg);
        restart_noise(psg);
    } else {
        psg.channels[number / 2].volume = volume_table[value];
    }
}

// Runs a channel for one sample, and gives the time for which it was high. `next_level` is asked at each edge.
template <typename NextLevel>
u32 run_channel(psg_channel& channel, NextLevel next_level)
{
    s64 time_high = channel.high ? channel.count : 0;
    for (channel.count -= sample_time; channel.count <= 0; channel.count += channel.period) {
        channel.high = next_level();
        if (channel.high)
            time_high += channel.period;
    }
    return static_cast<u32>(channel.high ? time_high - channel.count : time_high);
}

bool shift_noise(psg_chip& psg)
{
    if (bit(psg.shift_register, 0))
        psg.shift_register ^= psg.feedback;
    psg.shift_register >>= 1;
    return bit(psg.shift_register, 0);
}

u32 mix_sample(psg_chip& psg)
{
    u32 mix = 0;
    for (psg_channel& tone : std::span(psg.channels).first<tone_channels>())
        mix += tone.volume * run_channel(tone, [&tone] { return !tone.high; });
    psg_channel& noise = psg.channels[noise_channel];
    return mix + noise.volume * run_channel(noise, [&psg] { return shift_noise(psg); });
}

template <typename Sample>
Sample to_sample(u32 mix)
{
    return static_cast<Sample>(std::min(mix, loudest_mix) >> (32 - 8 * sizeof(Sample)));
}

// Renders the samples that come before the next edge of any channel, which are all alike, and gives their number.
template <typename Sample>
std::size_t render_level_stretch(psg_chip& psg, std::span<Sample> buffer)
{
    s64 length = std::ssize(buffer);
    for (const psg_channel& channel : psg.channels)
        length = std::min(length, (channel.count - 1) / sample_time);

    u32 mix = 0;
    for (psg_channel& channel : psg.channels) {
        channel.count -= length * sample_time;
        mix += channel.high ? channel.volume * sample_time : 0;
    }
    std::fill_n(buffer.begin(), length, to_sample<Sample>(mix));
    return length;
}

template <typename Sample>
void render(psg_chip& psg, std::span<Sample> buffer)
{
    // A silent channel's next edge is put off beyond the buffer.
    const s64 duration = std::ssize(buffer) * sample_time;
    for (psg_channel& channel : psg.channels)
        if (channel.volume == 0 && channel.count <= duration)
            channel.count += duration;

    for (std::size_t done = 0; done < buffer.size();) {
        done += render_level_stretch(psg, buffer.subspan(done));
        if (done < buffer.size())
            buffer[done++] = to_sample<Sample>(mix_sample(psg));
    }
}

}  // namespace

int psg_init(int chip, int clock, int rate, int)
{
    psg_chip& psg = psg_chips[chip];
    psg = {};
    psg.sample_rate = rate;
    psg_set_clock(chip, clock);
    psg.registers = {0, full_attenuation, 0, full_attenuation, 0, full_attenuation, 0, full_attenuation};
    psg.channels.fill({.volume = 0, .period = psg.step, .count = psg.step, .high = false});
    restart_noise(psg);
    return 0;
}

void psg_set_clock(int chip, int clock)
{
    psg_chip& psg = psg_chips[chip];
    psg.step = std::max<s64>(psg.sample_rate * sample_time * clocks_per_step / clock, 1);
}

void psg_write(int chip, u8 data)
{
    psg_chip& psg = psg_chips[chip];
    if (bit(data, 7)) {
        write_latch(psg, bits(data, 6, 4), bits(data, 3, 0));
    } else if (is_tone_register(psg.last_register)) {
        u16& tone = psg.registers[psg.last_register];
        tone = bits(data, 5, 0) << 4 | bits(tone, 3, 0);
        set_tone_period(psg, psg.last_register);
    }
}

void psg0_write(int, u8 data)
{
    psg_write(0, data);
}

void psg1_write(int, u8 data)
{
    psg_write(1, data);
}

void psg2_write(int, u8 data)
{
    psg_write(2, data);
}

void psg3_write(int, u8 data)
{
    psg_write(3, data);
}

void psg_update_16(int chip, std::span<s16> buffer)
{
    render(psg_chips[chip], buffer);
}

void psg_update_8(int chip, std::span<s8> buffer)
{
    render(psg_chips[chip], buffer);
}
