/*
 * Runs the whole program on small cartridges with SDL's sound driver set through the environment,
 * and judges it by its recording, its output and how it ends. For the notes, recording() splits
 * the file into two sides, pitch_factor finds how far the pitch has shifted, and amplitude_at
 * measures each note on each side at the corrected pitch. The other test checks that a game still
 * runs and saves when sound does not work.
 */
#include "support/program.h"

#include "common/byte_order.h"
#include "support/scratch.h"

#include <gmock/gmock.h>

#include <array>
#include <complex>
#include <csignal>
#include <numbers>

namespace {

constexpr int rate = 44100;
constexpr std::size_t window = 2048;
// Together the windows take 32768 samples, about three quarters of a second.
constexpr std::size_t windows = 16;

using side = std::vector<double>;

// A machine that falls behind leaves gaps but loses nothing, so without its silences the recording is whole again.
std::array<side, 2> recording()
{
    const std::vector<u8> bytes = read_bytes("sound.raw");
    std::array<side, 2> sides;
    for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) {
        // Only a frame that is silent on both sides is dropped. One with a single silent side
        // stays, so left and right remain in step.
        if (load_host_long(&bytes[i]) == 0)
            continue;
        sides[0].push_back(static_cast<s16>(load_host_word(&bytes[i])));
        sides[1].push_back(static_cast<s16>(load_host_word(&bytes[i + 2])));
    }
    return sides;
}

// Measures one frequency by turning the samples against it and adding them up. The samples must
// fill all the windows. Sizes are averaged without their phases, so a jump where a gap was cut out
// spoils only the window it falls in.
double amplitude_at(const side& samples, double hertz)
{
    constexpr double turn = 2 * std::numbers::pi;
    double total = 0;
    for (std::size_t start = 0; start < windows * window; start += window) {
        std::complex<double> sum;
        for (std::size_t i = 0; i < window; ++i)
            sum += samples[start + i] * (1 - std::cos(turn * i / window)) * std::polar(1.0, turn * hertz * i / rate);
        // The weights average 1, so a tone of amplitude A adds up to about A * window / 2, and
        // this gives A back.
        total += std::abs(sum) * 2 / window;
    }
    return total / windows;
}

// The disk driver is slowed by a busy host, and the program corrects for that: every note in the file is then higher
// by the same factor. The loudest one on the left tells it.
double pitch_factor(const side& left, double hertz)
{
    double best = 1;
    double loudest = 0;
    // Each step is 0.4 percent, under 2 Hz at 440 Hz. A window tells apart only tones about 20 Hz
    // or more from each other, so the peak can't fall between two steps.
    for (double factor = 0.9; factor < 3; factor *= 1.004) {
        if (const double amplitude = amplitude_at(left, hertz * factor); amplitude > loudest) {
            best = factor;
            loudest = amplitude;
        }
    }
    return best;
}

bool shows_something(const picture& shown)
{
    // A picture of one colour, such as a blank one, does not count.
    return shown.at(0, 0) != shown.at(shown.width / 2, shown.height / 2);
}

}  // namespace

TEST(sound_program, each_note_reaches_the_device_on_its_side)
{
    const scratch_folder folder;
    std::filesystem::copy(built_cartridge("notes"), "notes.bin");
    running_program tovi({"notes.bin"}, {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=sound.raw"});
    // amplitude_at needs this many samples, and silence does not add to them.
    ASSERT_TRUE(wait_until([] { return recording()[0].size() >= windows * window; })) << tovi.errors();
    tovi.signal(SIGTERM);
    EXPECT_EQ(tovi.exit_status(), 0);

    // An operator swings by 2^14 and a square wave between 0 and 10922, and the streams play at 12/64.
    constexpr double fm = 16384 * 12 / 64.0;
    // A square wave from 0 to h has a fundamental of 2h / pi. That makes about 1304 here, and 652
    // on each side, well below the 3072 of the note that pitch_factor looks for.
    constexpr double psg_fundamental = 10922 * 2 / std::numbers::pi * 12 / 64;
    const struct {
        double hertz, left, right;
    } notes[] = {
        {440.1, fm, 0},
        {659.2, 0, fm},
        {1045.4, psg_fundamental / 2, psg_fundamental / 2},
    };
    const auto [left, right] = recording();
    const double factor = pitch_factor(left, notes[0].hertz);
    for (const auto& note : notes) {
        // A fifth is allowed either way, and 30 more so that a side that should be silent may
        // carry a little noise.
        EXPECT_NEAR(amplitude_at(left, note.hertz * factor), note.left, note.left / 5 + 30) << note.hertz;
        EXPECT_NEAR(amplitude_at(right, note.hertz * factor), note.right, note.right / 5 + 30) << note.hertz;
    }
}

TEST(sound_program, with_a_dead_device_or_none_the_game_runs_and_ends_in_order)
{
    const struct {
        std::vector<std::string> settings;
        // Whether the program must say that there is no sound. A driver that opens but hardly ever
        // takes a buffer must not bring the message.
        bool missing;
    } cases[] = {
        {{"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIODELAY=1000000"}, false},
        {{"SDL_AUDIODRIVER=none"}, true},
    };
    for (const auto& [settings, missing] : cases) {
        SCOPED_TRACE(settings[0]);
        // A new folder each time, so that the second round can't find the first one's demo.tbr.
        const scratch_folder folder;
        std::filesystem::copy(built_cartridge("demo"), "demo.bin");
        running_program tovi({"demo.bin"}, settings);
        EXPECT_TRUE(tovi.wait_for_picture(shows_something));
        tovi.signal(SIGTERM);
        EXPECT_EQ(tovi.exit_status(), 0);
        EXPECT_EQ(tovi.output().find("CANNOT INITIALIZE SOUND HARDWARE!") != std::string::npos, missing);
        // The battery's file shows that the program went through its orderly end.
        EXPECT_TRUE(std::filesystem::exists("demo.tbr"));
    }
}
