/*
 * Drives the FM chip through its ports and checks the samples against pitches, levels and times
 * worked out from its clock, or against sine waves in floating point. The fixture gives each test
 * a fresh chip whose channel 1 holds a plain note, the organ. A test then changes a few registers,
 * keys operators on and listens. Chip time passes only as samples are asked for, so the lengths
 * given to listen are the timing of a test, and samples used up by a measurement count as well.
 */
#include "sound/ym2612.h"

#include <gmock/gmock.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

using testing::Each;
using testing::ElementsAre;

namespace {

constexpr int console_clock = 7670442;
constexpr int rate = 44100;
// A tick is 144 clocks, and 7670442 / 144 / 44100 is 4947.43 / 4096. The chip cuts this to a whole
// number, which makes each pitch and duration very slightly slow.
constexpr double ticks_per_sample = 4947.0 / 4096;
constexpr int peak = 16383;
constexpr int all_keys = 0xF;

using wave = std::vector<s16>;

struct stereo {
    wave left;
    wave right;
};

// The register number goes to one port and the value to the port after it. Registers from 0x100
// lie in the second bank, at ports 2 and 3, and low_byte drops the 0x100.
void write(int reg, int value)
{
    const int port = reg >= 0x100 ? 2 : 0;
    ym2612_port_write(0, port, low_byte(reg));
    ym2612_port_write(0, port + 1, low_byte(value));
}

// Channels and operators are numbered from 1.
void write_channel(int channel, int reg, int value)
{
    // Channels 4 to 6 use the second bank, so register 0xB0 of channel 5 is 0x1B1.
    write(reg + (channel <= 3 ? channel - 1 : 0x100 + channel - 4), value);
}

void write_operator(int channel, int op, int reg, int value)
{
    // The registers hold the operators in the order 1, 3, 2, 4, hence the swapped offsets.
    write_channel(channel, reg + std::array{0, 8, 4, 12}[op - 1], value);
}

void set_keys(int channel, int keys)
{
    // The key register numbers the channels 0 to 2 and 4 to 6, leaving out 3. Bit 0 of the keys is
    // operator 1, and all keys of channel 6 make 0xF6.
    write(0x28, keys << 4 | (channel <= 3 ? channel - 1 : channel));
}

void set_frequency(int channel, int block, int f_number, int reg = 0xA0)
{
    // The high half has to go first, because it takes effect with the write of the low one. Block
    // 4 and 653 give 0x22 and then 0x8D.
    write_channel(channel, reg + 4, block << 3 | f_number >> 8);
    write_channel(channel, reg, f_number);
}

stereo listen_to_both(int length)
{
    stereo sides{wave(length), wave(length)};
    ym2612_update(0, {sides.left.data(), sides.right.data()}, length);
    return sides;
}

wave listen(int length)
{
    return listen_to_both(length).left;
}

// Four carriers that are at full level from their key-on to their key-off.
void set_organ(int channel)
{
    for (int op = 1; op <= 4; ++op) {
        write_operator(channel, op, 0x30, 0x01);
        write_operator(channel, op, 0x50, 0x1F);
        write_operator(channel, op, 0x80, 0x0F);
    }
    write_channel(channel, 0xB0, 7);
    set_frequency(channel, 4, 653);
    listen(0);
}

// What the phase of the organ's note gains in a sample, with 1 << 24 for a whole wave. At 44100
// samples a second that is about 265.35 Hz.
constexpr double organ_increment = 100948;

double hertz(int block, int f_number)
{
    return f_number * std::pow(2, block - 21) * console_clock / 144;
}

int waves_in_a_second()
{
    const wave samples = listen(rate);
    int waves = 0;
    for (std::size_t i = 1; i < samples.size(); ++i)
        waves += samples[i - 1] < 0 && samples[i] >= 0;
    return waves;
}

// How far the next samples lie below full level. A high note has a crest in so short a time.
double decibels_down()
{
    // The measurement itself moves the envelope on by 40 samples. It needs a note that sounds,
    // since a maximum of 0 would give infinity.
    return 20 * std::log10(static_cast<double>(peak) / std::ranges::max(listen(40)));
}

void restart(ym2612_timer_hook timer_hook = nullptr, ym2612_interrupt_hook interrupt_hook = nullptr)
{
    // ym2612_init fails while a chip exists, so the old one has to go first.
    ym2612_shutdown();
    ASSERT_EQ(ym2612_init(1, console_clock, rate, timer_hook, interrupt_hook), 0);
}

struct ym2612 : testing::Test {
    void SetUp() override
    {
        restart();
        set_organ(1);
    }

    void TearDown() override
    {
        ym2612_shutdown();
    }
};

// An operator of the organ in real numbers, with 1 for its peak. That moves a later operator by four waves.
double ideal_operator(int sample, int multiple, double decibels, double modulation)
{
    // The phase moves on before a sample is taken, so sample 0 already lies one step into the
    // wave.
    const double turns = (sample + 1) * organ_increment * multiple / (1 << 24) + 4 * modulation;
    return std::pow(10, -decibels / 20) * std::sin(2 * std::numbers::pi * turns);
}

}  // namespace

TEST_F(ym2612, exists_once_and_is_silent_after_a_reset)
{
    EXPECT_EQ(ym2612_init(1, console_clock, rate, nullptr, nullptr), -1);
    set_keys(1, all_keys);
    listen(10);
    ym2612_reset(0);
    const stereo sides = listen_to_both(100);
    EXPECT_THAT(sides.left, Each(0));
    EXPECT_THAT(sides.right, Each(0));
}

TEST_F(ym2612, a_note_has_the_pitch_of_its_frequency_multiple_and_detune)
{
    // At the highest key code the largest detune is 22 units of this.
    const double detune = 22 * console_clock / 144.0 / (1 << 20);
    const struct {
        // The high digit is the detune, where 3 is the largest upwards and 7 the largest
        // downwards. The low digit is the multiple, and 0 stands for a half.
        int block, f_number, detune_multiple;
        double hertz;
    } cases[] = {
        {4, 653, 0x01, 265.35},
        {1, 2047, 0x01, hertz(1, 2047)},
        {5, 1000, 0x00, hertz(5, 1000) / 2},
        {3, 700, 0x0F, hertz(3, 700) * 15},
        {7, 1200, 0x34, (hertz(7, 1200) + detune) * 4},
        {7, 1200, 0x74, (hertz(7, 1200) - detune) * 4},
    };
    set_keys(1, 0x8);
    for (const auto& test : cases) {
        write_operator(1, 4, 0x30, test.detune_multiple);
        set_frequency(1, test.block, test.f_number);
        // The frequency base is cut to a whole number.
        EXPECT_NEAR(waves_in_a_second(), test.hertz * 4947 / 4947.43, 1.1) << test.block << ' ' << test.f_number;
    }
}

TEST_F(ym2612, the_high_half_of_a_frequency_waits_for_the_low_one)
{
    set_keys(1, 0x1);
    write(0xA4, 5 << 3 | 2);
    EXPECT_NEAR(waves_in_a_second(), 265, 1);
    write(0xA0, 653);
    // The block is now one higher with the same f-number, which doubles the pitch.
    EXPECT_NEAR(waves_in_a_second(), 531, 1);
}

TEST_F(ym2612, the_total_level_falls_in_steps_of_three_quarters_of_a_decibel)
{
    set_keys(1, 0x1);
    // A unit is 3/128 dB, and a step of the level is 32.25 units, cut to a whole number: 4 steps
    // are 129 and 127 steps are 4095. Listening for a whole second makes sure that the very crest
    // is met.
    for (const auto& [level, units] : {std::pair{0, 0}, {1, 32}, {4, 129}, {64, 2064}, {127, 4095}}) {
        write_operator(1, 1, 0x40, level);
        EXPECT_EQ(std::ranges::max(listen(rate)), static_cast<int>(16383.99 * std::pow(10, -units * 3.0 / 128 / 20)));
    }
}

TEST_F(ym2612, many_loud_carriers_are_clamped)
{
    set_keys(1, all_keys);
    const auto [lowest, highest] = std::ranges::minmax(listen(200));
    EXPECT_THAT((std::array{lowest, highest}), ElementsAre(-32768, 32767));
}

TEST_F(ym2612, an_envelope_runs_through_attack_decay_sustain_and_release)
{
    // At rate 4 an attack takes 399128 ticks and a fall of 96 dB 5514396, and four rates halve that. The key code of
    // this note adds 3 to each rate, which makes it 1.75 times as fast.
    const auto samples = [](double ticks, int doublings) { return ticks / (1 << doublings) / 1.75 / ticks_per_sample; };
    const auto fall = [&](double decibels, int doublings) { return samples(5514396 * decibels / 96, doublings); };
    set_frequency(1, 7, 1200);
    // The chip doubles these rates. Attack 8 becomes 16, which is three times four above rate 4
    // and so three doublings; decay 10 becomes 20, four doublings; and the second decay of 6
    // becomes 12, two doublings.
    write_operator(1, 1, 0x50, 8);
    write_operator(1, 1, 0x60, 10);
    write_operator(1, 1, 0x70, 6);
    write_operator(1, 1, 0x80, 0x44);  // sustain from 12 dB; release rate 18 + 3
    listen(0);

    set_keys(1, 0x1);
    // After a quarter of the attack three quarters are left, and their eighth power gives 9.6 dB.
    // Stopping 20 samples short puts the middle of the 40 measured samples on that moment; the 40
    // taken off below do the same for the end of the attack.
    listen(samples(399128, 3) / 4 - 20);
    EXPECT_NEAR(decibels_down(), 96 * std::pow(0.75, 8), 0.2);
    set_keys(1, 0x1);  // restarts nothing
    listen(samples(399128, 3) * 3 / 4 - 40);
    EXPECT_NEAR(decibels_down(), 0, 0.2);
    listen(fall(6, 4));
    EXPECT_NEAR(decibels_down(), 6, 0.2);
    // The first decay covers the 6 dB left to the sustain level of 12, and the slower one the next
    // 8.
    listen(fall(6, 4) + fall(8, 2));
    EXPECT_NEAR(decibels_down(), 20, 0.2);

    set_keys(1, 0);
    // The release runs at rate 21, which is 1.25 times a power of two where the other rates are
    // 1.75 times one, so the helper's figure is converted.
    listen(fall(10, 4) * 1.75 / 1.25);
    EXPECT_NEAR(decibels_down(), 30, 0.2);
    listen(fall(66.2, 4) * 1.75 / 1.25);
    EXPECT_THAT(listen(100), Each(0));
}

TEST_F(ym2612, a_key_off_in_the_attack_releases_from_the_level_reached)
{
    set_frequency(1, 7, 1200);
    write_operator(1, 1, 0x50, 8);
    // This is the slowest release. In 1000 samples it loses about 0.03 dB, so the level must seem
    // to stand still.
    write_operator(1, 1, 0x80, 0);
    listen(0);
    set_keys(1, 0x1);
    listen(4000);
    const double reached = decibels_down();
    EXPECT_GT(reached, 15);
    set_keys(1, 0);
    listen(1000);
    EXPECT_NEAR(decibels_down(), reached, 0.3);
}

TEST_F(ym2612, key_scaling_speeds_the_envelope_of_a_high_note)
{
    set_frequency(1, 7, 1200);
    write_operator(1, 1, 0x50, 0xC0 | 0x1F);
    write_operator(1, 1, 0x70, 1);  // rate 2 + 31
    listen(0);
    set_keys(1, 0x1);
    // Rate 33 is seven doublings and a factor of 1.25 above rate 4, and 12 dB is an eighth of 96.
    // Without the scaling the rate would be 5, and the fall 128 times as slow.
    listen(5514396.0 / 8 / 128 / 1.25 / ticks_per_sample);
    EXPECT_NEAR(decibels_down(), 12, 0.3);
}

TEST_F(ym2612, each_algorithm_connects_its_operators_as_the_data_book_draws_them)
{
    for (int algorithm = 0; algorithm < 8; ++algorithm) {
        restart();
        set_organ(1);
        write(0xB0, algorithm);
        for (int op = 1; op <= 4; ++op) {
            // Each operator gets its own multiple, so that a wrong connection changes the wave.
            // Level 32 is 24 dB down, which keeps the sum of four carriers clear of the clamp.
            write_operator(1, op, 0x30, op);
            write_operator(1, op, 0x40, 32);
        }
        set_keys(1, all_keys);

        const wave heard = listen(170);
        for (int i = 0; i < std::ssize(heard); ++i) {
            const auto op = [i](int number, double in = 0) { return ideal_operator(i, number, 1032 * 3.0 / 128, in); };
            const double expected[] = {
                op(4, op(3, op(2, op(1)))),   op(4, op(3, op(1) + op(2))),   op(4, op(1) + op(3, op(2))),
                op(4, op(2, op(1)) + op(3)),  op(2, op(1)) + op(4, op(3)),   op(2, op(1)) + op(3, op(1)) + op(4, op(1)),
                op(2, op(1)) + op(3) + op(4), op(1) + op(2) + op(3) + op(4),
            };
            ASSERT_NEAR(heard[i], peak * expected[algorithm], 30) << "algorithm " << algorithm << ", sample " << i;
        }
    }
}

TEST_F(ym2612, feedback_modulates_operator_1_with_its_last_output)
{
    write(0xB0, 3 << 3 | 7);
    set_keys(1, 0x1);
    const wave heard = listen(170);
    double previous = 0;
    for (int i = 0; i < std::ssize(heard); ++i) {
        // A full output moves the phase by 4 / 32, an eighth of a wave. What is heard is the mean
        // of the last two outputs, as the check below expects.
        const double output = ideal_operator(i, 1, 0, previous / 32);
        ASSERT_NEAR(heard[i], peak * (output + previous) / 2, 250) << i;
        previous = output;
    }
}

TEST_F(ym2612, each_channel_is_heard_on_the_sides_that_it_selects)
{
    for (int channel = 1; channel <= 6; ++channel) {
        for (const int sides : {0x00, 0x40, 0x80, 0xC0}) {
            restart();
            set_organ(channel);
            write_channel(channel, 0xB4, sides);
            set_keys(channel, 0x2);
            const auto [left, right] = listen_to_both(100);
            EXPECT_EQ(std::ranges::max(left) > 16000, bit(sides, 7)) << channel;
            EXPECT_EQ(std::ranges::max(right) > 16000, bit(sides, 6)) << channel;
        }
    }
}

TEST_F(ym2612, the_dac_switch_stops_channel_6_where_it_is)
{
    set_organ(6);
    set_keys(6, 0x1);
    const wave whole = listen(100);
    // Keying off and on starts the same wave again, so whole can serve as the pattern for both
    // halves around the switch.
    set_keys(6, 0);
    set_keys(6, 0x1);
    listen(50);

    write(0x2B, 0xFF);
    write(0x2A, 0x55);
    // The second bank has no DAC switch, so this must not turn it off. Of the 0xFF written before,
    // bit 7 alone is kept.
    write(0x12B, 0);
    EXPECT_THAT((std::array<u32, 2>{ym2612_chips[0].dac_enable, ym2612_dac_data}), ElementsAre(0x80, 0x55));
    EXPECT_THAT(listen(30), Each(0));
    write(0x2B, 0x7F);
    // The wave goes on at sample 50 and not 80, so the channel stood still during the 30 silent
    // samples.
    EXPECT_EQ(listen(50), wave(whole.begin() + 50, whole.end()));
}

TEST_F(ym2612, a_reset_turns_the_dac_switch_off)
{
    write(0x2B, 0x80);
    ym2612_reset(0);
    EXPECT_EQ(ym2612_chips[0].dac_enable, 0);
    set_organ(6);
    set_keys(6, 0x1);
    EXPECT_GT(std::ranges::max(listen(100)), 16000);
}

TEST_F(ym2612, the_special_mode_gives_each_operator_of_channel_3_its_own_frequency)
{
    set_organ(3);
    write(0x27, 0x40);
    // These registers do not follow the order of the operators: the first sets operator 3, the
    // second operator 1 and the third operator 2. Operator 4 keeps the ordinary frequency of the
    // channel.
    for (const auto& [index, f_number] : {std::pair{1, 1500}, {2, 500}, {3, 1000}})
        set_frequency(index, 4, f_number, 0xA8);
    set_frequency(4, 4, 2000, 0xA8);  // the second bank has no such register

    for (const auto& [op, f_number] : {std::pair{1, 500}, {2, 1000}, {3, 1500}, {4, 653}}) {
        set_keys(3, 1 << (op - 1));
        listen(1000);
        EXPECT_NEAR(waves_in_a_second(), hertz(4, f_number), 1.1) << op;
    }
}

TEST_F(ym2612, timers_run_once_for_their_own_durations)
{
    // Timer A counts up to 1024 from four times this register plus the two low bits in 0x25, here
    // from 924. Timer B counts up to 256 in steps of 16 ticks.
    write(0x24, 0xE7);  // 100 ticks, 82.8 samples
    write(0x26, 0xF0);  // 256 ticks, 211.96 samples
    write(0x27, 0x0F);
    listen(82);
    EXPECT_EQ(ym2612_read(0, 0), 0);
    // Writing the same control again must not restart a running timer, or A would not be over one
    // sample later.
    write(0x27, 0x0F);
    listen(1);
    EXPECT_EQ(ym2612_read(0, 0), 1);
    listen(128);
    EXPECT_EQ(ym2612_read(0, 0), 1);
    listen(1);
    EXPECT_EQ(ym2612_read(0, 0), 3);

    // This clears the flag of A and stops both timers. The flag of B stays, and that of A does not
    // come back.
    write(0x27, 0x1C);
    listen(1000);
    EXPECT_EQ(ym2612_read(0, 0), 2);
}

TEST_F(ym2612, in_csm_mode_timer_a_alone_keys_channel_3_on)
{
    set_organ(3);
    write(0x24, 0xE7);
    write(0x25, 0x02);  // 98 ticks, 81.1 samples
    write(0x27, 0x81);
    // The keys written here must have no effect, so the first sound comes after timer A has run
    // out. Its flag stays 0 because the control did not enable it.
    set_keys(3, all_keys);
    const wave heard = listen(100);
    EXPECT_EQ(std::ranges::find_if(heard, [](s16 sample) { return sample != 0; }) - heard.begin(), 82);
    EXPECT_EQ(ym2612_read(0, 0), 0);
}

TEST_F(ym2612, hooks_take_over_the_time_and_hear_of_the_interrupt_line)
{
    // The hooks are plain function pointers, so the lambdas cannot capture and need a static list.
    static std::vector<int> calls;
    calls.clear();
    restart(
        [](int, int timer, int ticks, double tick) {
            calls.insert(calls.end(), {timer, ticks, int(1 / tick)});
        },
        [](int, int line) { calls.push_back(line); });
    write(0x26, 0xFF);
    write(0x27, 0x0A);
    listen(1000);
    EXPECT_THAT(calls, ElementsAre(ym2612_timer_b, 16, console_clock / 144));

    calls.clear();
    // With a hook the chip leaves the timing to its host, which reports the end here. That raises
    // the line, and clearing the flag of B through 0x27 lowers it again.
    ym2612_timer_over(0, ym2612_timer_b);
    EXPECT_EQ(ym2612_port_write(0, 0, 0x27), 1);
    EXPECT_EQ(ym2612_port_write(0, 1, 0x20), 0);
    EXPECT_THAT(calls, ElementsAre(1, 0));
}

// Under the sanitizers this also shows that no writes lead outside a table.
TEST_F(ym2612, the_sound_of_random_writes_does_not_depend_on_how_a_frame_is_cut)
{
    const auto perform = [](int piece) {
        restart();
        // The generator starts from the same default seed in each run, so both runs make the same
        // writes.
        std::minstd_rand random;
        wave heard;
        for (int frame = 0; frame < 100; ++frame) {
            for (int i = 0; i < 50; ++i) {
                const int reg = i % 8 == 0 ? 0x28 : random() % 0x200;
                // Every eighth write is a key event, and total levels stay below 0x20, so that
                // loud notes are likely. The check against peak makes sure that the runs do not
                // merely agree on silence.
                write(reg, random() % ((reg & 0xF0) == 0x40 ? 0x20 : 0x100));
            }
            for (int done = 0; done < 1100; done += piece)
                std::ranges::copy(listen(piece), std::back_inserter(heard));
        }
        return heard;
    };
    const wave whole = perform(1100);
    EXPECT_GT(std::ranges::max(whole), peak);
    EXPECT_TRUE(whole == perform(1));
}
