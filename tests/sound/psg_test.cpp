#include "sound/psg.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <vector>

using testing::Each;
using testing::ElementsAre;

namespace {

constexpr int console_clock = 3579580;
constexpr int rate = 44100;
constexpr int full_volume = 10922;

// With this clock a unit of a tone register lasts exactly one sample.
constexpr int unit_clock = 16 * rate;

void start(int clock, std::initializer_list<u8> bytes)
{
    psg_init(0, clock, rate, 16);
    for (const u8 byte : bytes)
        psg_write(0, byte);
}

std::vector<s16> listen(std::size_t length)
{
    std::vector<s16> samples(length);
    psg_update_16(0, samples);
    return samples;
}

int waves_in_a_second()
{
    const auto samples = listen(rate);
    int waves = 0;
    for (std::size_t i = 1; i < samples.size(); ++i)
        waves += samples[i - 1] < full_volume / 2 && samples[i] >= full_volume / 2;
    return waves;
}

// The noise after each shift, for a noise that shifts every `interval` samples and first after one.
std::string noise_bits(int interval, int count)
{
    listen(1);
    std::string text;
    while (count-- > 0)
        text += listen(interval).back() == full_volume ? '1' : '0';
    return text;
}

}  // namespace

TEST(psg, is_silent_until_an_attenuation_is_written)
{
    start(console_clock, {0x8E, 0x0F, 0xE4});
    EXPECT_THAT(listen(1000), Each(0));
}

TEST(psg, a_tone_has_the_pitch_of_its_register)
{
    for (const int channel : {0, 1, 2}) {
        for (const int value : {0x020, 0x0FE, 0x3FF}) {
            const int latch = 0x80 | channel << 5;
            start(console_clock, {low_byte(latch | (value & 15)), low_byte(value >> 4), low_byte(latch | 0x10)});
            EXPECT_NEAR(waves_in_a_second(), console_clock / (32.0 * value), 1) << channel << ' ' << value;
        }
    }
}

TEST(psg, each_step_of_attenuation_is_two_decibels_and_the_last_is_silence)
{
    for (int attenuation = 0; attenuation < 16; ++attenuation) {
        start(console_clock, {0x80, 0x10, low_byte(0x90 | attenuation)});
        const int expected = attenuation == 15 ? 0 : static_cast<int>(full_volume * std::pow(10, -attenuation / 10.0));
        EXPECT_EQ(std::ranges::max(listen(200)), expected) << attenuation;
    }
}

TEST(psg, edges_inside_a_sample_are_averaged)
{
    start(2 * unit_clock, {0x83, 0x90});  // the first edge after half a sample, then one every one and a half
    EXPECT_THAT(listen(6), ElementsAre(5461, 10922, 0, 5461, 10922, 0));

    start(8 * unit_clock, {0x80, 0x90});  // 0 counts as 1
    EXPECT_THAT(listen(6), Each(5461));
}

TEST(psg, a_data_byte_reaches_only_a_tone)
{
    start(unit_clock, {0x82, 0x90, 0x0F});
    EXPECT_THAT(listen(6), ElementsAre(0, 10922, 10922, 0, 0, 10922));
}

TEST(psg, four_channels_at_full_volume_are_clamped)
{
    start(unit_clock, {0x88, 0xA8, 0xC8, 0xE0, 0x90, 0xB0, 0xD0, 0xF0});
    EXPECT_THAT(listen(2), ElementsAre(10922, 32766));

    // The noise starts again, high, and keeps the time to its next shift.
    psg_write(0, 0xE0);
    EXPECT_THAT(listen(1), ElementsAre(32767));
    std::array<s8, 1> narrow{};
    psg_update_8(0, narrow);
    EXPECT_THAT(narrow, ElementsAre(127));
}

TEST(psg, the_noise_shifts_out_its_preset_and_then_what_was_fed_back)
{
    // Bits 1 to 12 of 0x0F35. Periodic noise repeats after 15 bits; in white noise each bit is the sum of those 13
    // and 16 places before it.
    const std::string preset = "010110011110";
    start(unit_clock, {0xE0, 0xF0});
    EXPECT_EQ(noise_bits(32, 30), preset + "001" + preset + "001");

    std::string white = std::string(15, '0') + "1" + preset;
    while (white.size() < 216)
        white += white[white.size() - 13] == white[white.size() - 16] ? '0' : '1';
    start(unit_clock, {0xE6, 0xF0});
    EXPECT_EQ(noise_bits(128, 200), white.substr(16));

    // Before the first write of its control nothing is fed back.
    start(unit_clock, {0xF0});
    EXPECT_EQ(noise_bits(1, 32), preset + std::string(20, '0'));
}

TEST(psg, the_fourth_noise_rate_follows_the_third_tone)
{
    start(unit_clock, {0xE3, 0xF0, 0xC5, 0x01});
    EXPECT_EQ(noise_bits(2 * 0x15, 15), "010110011110001");
}

TEST(psg, a_new_clock_holds_from_the_next_write_of_a_tone)
{
    start(console_clock, {0x80, 0x10, 0x90});
    psg_set_clock(0, 2 * console_clock);
    psg1_write(0, 0x9F);
    EXPECT_NEAR(waves_in_a_second(), 437, 1);
    psg0_write(0, 0x80);
    EXPECT_NEAR(waves_in_a_second(), 874, 1);
}
