/*
 * Runs the sound output layer against the scripted device and clock, so that waits, measured rates
 * and gaps are the same on each run. A test opens the layer with open_on, feeds voices with
 * streams or samples, and then judges what the device recorded in scripted_device.played. Streams
 * mostly carry a running count, which turns a lost or repeated sample into a break that can be
 * found. Script time moves while the layer waits or in pass_time, so the time a call took shows
 * whether it waited.
 */
#include "sound/snd.h"

#include "platform/quit.h"
#include "platform/voices.h"
#include "sound/audio.h"
#include "sound/psg.h"
#include "sound/scripted_device.h"
#include "sound/ym2612.h"

#include <gmock/gmock.h>

#include <algorithm>

using testing::ElementsAre;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

constexpr double frame_time = 1.0 / 60;

// The empty script after each test closes the layer and clears snd_sync, so neither carries over
// to the next test.
struct snd : testing::Test {
    void TearDown() override
    {
        follow_script({});
    }
};

void open_on(const device_script& script)
{
    follow_script(script);
    ASSERT_EQ(snd_open(), 0);
    // This has to follow follow_script, which clears the flag. From here on a stream write may
    // wait.
    snd_sync = true;
}

void play_for(double seconds)
{
    // The loop relies on snd_update to move the scripted clock; if time stood still it would not
    // end.
    for (const double end = script_time() + seconds; script_time() < end;)
        snd_update();
}

// What one side has played so far, without the silence.
std::vector<int> heard(s16 stereo_sample::*side = &stereo_sample::left)
{
    std::vector<int> levels;
    for (const stereo_sample& sample : scripted_device.played) {
        if (sample.*side != 0)
            levels.push_back(sample.*side);
    }
    return levels;
}

// A stream that counts 1, 2, 3 and so on, at full volume on the left. It shows any sample that is lost or repeated.
struct counter {
    int last = 0;
};

// The count runs from 1 to 30011 and starts again at 1. It never takes the value 0, which heard
// would drop as silence, and it fits an s16.
constexpr int counter_period = 30011;

// Returns the time that the frames took.
double stream_frames(counter& count, int frames, std::size_t chunk_length = samples_per_frame)
{
    const double start = script_time();
    std::vector<s16> chunk(chunk_length);
    for (int i = 0; i < frames; ++i) {
        for (s16& sample : chunk)
            sample = count.last = count.last % counter_period + 1;
        snd_play_stream_16(0, std::as_bytes(std::span(chunk)), 44100, 100, -100);
    }
    return script_time() - start;
}

int breaks_in_the_count()
{
    int breaks = 0;
    int last = 0;
    for (const int level : heard()) {
        // The first level has to be 1, since last starts at 0. After a break the check goes on
        // from the level heard: 1, 2, 5, 6 is one break, not two.
        breaks += level != last % counter_period + 1;
        last = level;
    }
    return breaks;
}

// The runs of silence after the first sound.
int gaps()
{
    const auto& played = scripted_device.played;
    int count = 0;
    // A run is counted where it begins, so silence at the end of the record counts too, and
    // silence before the first sound does not.
    for (std::size_t i = 1; i < played.size(); ++i)
        count += played[i].left == 0 && played[i - 1].left != 0;
    return count;
}

void play_sample(int voice, const std::vector<s16>& sample, int frequency = 44100, int volume = 100, bool loop = false)
{
    snd_play_sample_16(voice, std::as_bytes(std::span(sample)), frequency, volume, loop);
}

void stream_level(int voice, s16 level, int volume, int pan)
{
    const std::vector<s16> chunk(samples_per_frame, level);
    snd_play_stream_16(voice, std::as_bytes(std::span(chunk)), 44100, volume, pan);
}

}  // namespace

TEST_F(snd, the_measured_rate_is_the_true_one)
{
    const struct {
        const char* name;
        device_script script;
        // In samples per second; 0 asks for exactly the scripted rate. A device that never starts
        // must thus still come out at 44100.
        int tolerance;
    } cases[] = {
        {"even", {}, 0},
        {"in buffers", {.buffer = 512}, 0},
        {"in large buffers", {.buffer = 2048}, 0},
        {"fast", {.rate = 48000, .buffer = 512}, 100},
        {"slow", {.rate = 22050, .buffer = 512}, 50},
        {"cold", {.rate = 48000, .buffer = 512, .stalled = {0.005, 2}}, 100},
        {"never starting", {.stalled = {0, 100}}, 0},
        {"missing a beat", {.stalled = {0.6, 0.63}}, 0},
        {"read late at the end", {.buffer = 512, .crowded = {1.18, 1.23}}, 0},
    };
    for (const auto& [name, script, tolerance] : cases) {
        open_on(script);
        EXPECT_NEAR(snd_output_rate, script.rate, tolerance) << name;
        EXPECT_EQ(snd_nominal_rate, 44100) << name;
    }
}

TEST_F(snd, no_chunk_is_lost_repeated_or_torn)
{
    for (const std::size_t chunk_length : {735, 1000, 41}) {
        SCOPED_TRACE(chunk_length);
        open_on({.buffer = 512});
        counter count;
        // The number of chunks makes up ten seconds whatever their length: 600 of 735 samples, 441
        // of 1000 or 10756 of 41. What is heard may fall a little short of that, because the last
        // chunks are still waiting when the final write returns.
        const double elapsed = stream_frames(count, 10 * 44100 / chunk_length, chunk_length);
        EXPECT_NEAR(elapsed, 10, 0.1);
        EXPECT_GT(heard().size(), 9.8 * 44100);
        EXPECT_EQ(breaks_in_the_count(), 0);
        EXPECT_EQ(gaps(), 0);
        EXPECT_LT(scripted_device.longest_backlog, 44100 * 0.075);
    }
}

TEST_F(snd, a_device_that_runs_at_48000_still_plays_60_frames_a_second)
{
    open_on({.rate = 48000, .buffer = 512});
    counter count;
    stream_frames(count, 40);
    const std::vector<int> stretched = heard();
    // Stretching from 44100 to 48000 may repeat a level but must not skip one. At 60 frames a
    // second 40 frames are 29400 samples, less than the period of the count, so it does not wrap
    // and the last level tells how many source samples were used.
    const auto is_jump = [](int level, int next) { return next != level && next != level + 1; };
    EXPECT_EQ(std::ranges::adjacent_find(stretched, is_jump), stretched.end());
    EXPECT_NEAR(static_cast<double>(stretched.size()) / stretched.back(), 48000.0 / 44100, 0.003);

    EXPECT_NEAR(stream_frames(count, 600), 10, 0.03);
    EXPECT_EQ(gaps(), 0);
}

TEST_F(snd, a_late_frame_is_made_up_for_unheard)
{
    open_on({.buffer = 512});
    counter count;
    const double start = script_time();
    for (int i = 0; i < 20; ++i) {
        stream_frames(count, 15);
        // Each delay is as long as three frames, and the twenty add up to a second. The 300 frames
        // must take five seconds all the same, so the layer has to catch up after each delay.
        pass_time(0.05);
    }
    EXPECT_NEAR(script_time() - start, 300 * frame_time, 0.06);
    EXPECT_EQ(breaks_in_the_count(), 0);
    EXPECT_EQ(gaps(), 0);
}

TEST_F(snd, after_a_hold_the_frames_go_on_at_their_pace)
{
    open_on({});
    counter count;
    stream_frames(count, 30);
    pass_time(20);
    // The hold is as long as 1200 frames. These are not caught up: each later frame takes its
    // normal time, and the one gap is the hold itself.
    for (int i = 0; i < 10; ++i)
        EXPECT_NEAR(stream_frames(count, 1), frame_time, 0.002) << i;
    EXPECT_EQ(breaks_in_the_count(), 0);
    EXPECT_EQ(gaps(), 1);
}

TEST_F(snd, the_clock_keeps_the_pace_until_a_stalled_device_is_back)
{
    open_on({.buffer = 512, .stalled = {2, 15}});
    counter count;
    // The device stops during these frames, yet they must take five seconds. The second batch runs
    // on past the end of the stall, so it covers the return from the clock to the device as well.
    EXPECT_NEAR(stream_frames(count, 300), 5, 0.15);
    pass_time(5);
    EXPECT_NEAR(stream_frames(count, 300), 5, 0.15);

    scripted_device.played.clear();
    stream_frames(count, 60);
    // The count holds no zeros, so equal sizes mean that the device never ran dry. The tolerance
    // below is one buffer.
    EXPECT_EQ(heard().size(), scripted_device.played.size());
    EXPECT_NEAR(heard().size(), 44100, 512);
}

TEST_F(snd, a_write_waits_only_with_sync_set_and_for_a_voice_that_moves)
{
    open_on({});
    counter count;
    snd_sync = false;
    EXPECT_EQ(stream_frames(count, 6), 0);
    snd_sync = true;
    EXPECT_GT(stream_frames(count, 6), 5 * frame_time);
    snd_stop_voice(0);
    // Nothing drains the ring of a stopped voice, so a write that waited for room would hang.
    EXPECT_EQ(stream_frames(count, 6), 0);
    snd_restart_voice(0);
    EXPECT_GT(stream_frames(count, 6), 3 * frame_time);
    // A frequency of 0 keeps the voice from moving just as a stop does, so the writes must not
    // wait.
    snd_adjust_voice(0, 0, snd_unchanged);
    EXPECT_EQ(stream_frames(count, 6), 0);
}

TEST_F(snd, no_wait_outlasts_a_request_to_quit)
{
    // This runs in a process of its own, which keeps the request to quit away from the other
    // tests. The results have to travel in the exit status, as that is what the parent checks.
    const auto wait_while_quitting = [] {
        open_on({});
        quit_request();
        counter count;
        const double streaming = stream_frames(count, 60);
        // Opening with the request pending has to give up early, although this device would never
        // take a sample. The script time starts again at 0 here, so the limit of 0.2 seconds
        // covers this opening alone.
        open_on({.stalled = {0, 100}});
        std::exit(streaming == 0 && script_time() < 0.2 && snd_output_rate == 0 && !scripted_device.open ? 0 : 1);
    };
    EXPECT_EXIT(wait_while_quitting(), testing::ExitedWithCode(0), "");
}

TEST_F(snd, volume_and_pan_set_the_level_of_each_side)
{
    // A level of 64 * 255 shows the voice's volume times its panning.
    const struct {
        // A volume of 20 is cut to 12 parts of 64, since 0.2 * 64 is 12.8. With the pan at 100 the
        // right side then gets 12 * 255, and in the centre the 255 splits into 128 and 127.
        int volume, pan, left, right;
    } cases[] = {
        {100, -100, 64 * 255, 0},
        {20, 100, 0, 12 * 255},
        {20, 0, 12 * 128, 12 * 127},
        {255, -100, 16 * 255, 0},
    };
    open_on({});
    for (const auto& [volume, pan, left, right] : cases) {
        // Ten frames push out what the case before left waiting, so the last sample played belongs
        // to this case.
        for (int i = 0; i < 10; ++i)
            stream_level(15, 64 * 255, volume, pan);
        EXPECT_THAT(scripted_device.played.back(), testing::FieldsAre(left, right)) << volume << " at " << pan;
    }
}

TEST_F(snd, voices_add_up_under_the_master_volume_and_clip)
{
    open_on({});
    const auto mix = [] {
        for (int i = 0; i < 10; ++i) {
            for (const int voice : {0, 1})
                stream_level(voice, 25600, 100, -100);
            for (const int voice : {2, 3})
                stream_level(voice, -25600, 100, 100);
        }
        return scripted_device.played.back();
    };
    EXPECT_THAT(mix(), testing::FieldsAre(32767, -32768));
    snd_set_attenuation(-20);  // a tenth of 256
    EXPECT_EQ(snd_get_attenuation(), -20);
    // Two voices of 25600 add up to 51200, and 51200 * 25 / 256 is 5000, or 200 * 25. Clipping the
    // sum to 32767 before the master volume would give 3199, so the clipping has to come last.
    EXPECT_THAT(mix(), testing::FieldsAre(200 * 25, -200 * 25));
    snd_enable(false);
    EXPECT_THAT(mix(), testing::FieldsAre(0, 0));
    snd_enable(true);
    EXPECT_THAT(mix(), testing::FieldsAre(200 * 25, -200 * 25));
}

// On the right a voice in the centre has 128/255 of its level.
TEST_F(snd, a_sample_plays_once_or_in_a_loop)
{
    open_on({});
    const auto listen = [] {
        play_for(0.1);
        std::vector<int> levels = heard(&stereo_sample::right);
        levels.resize(std::min<std::size_t>(levels.size(), 6));
        scripted_device.played.clear();
        return levels;
    };

    play_sample(4, {255, 765, -510});
    EXPECT_EQ(snd_voice_status(4), 1);
    EXPECT_THAT(listen(), ElementsAre(128, 384, -256));
    EXPECT_EQ(snd_voice_status(4), 0);

    // At half the rate a level between two samples is their mean: 128, 256, 384, 512, 640. The
    // last sample has no successor and is held.
    play_sample(4, {255, 765, 1275}, 22050);
    EXPECT_THAT(listen(), ElementsAre(128, 256, 384, 512, 640, 640));

    // Bytes are widened by 256, so 51 becomes 13056. The centre leaves 128/255 of that, 6553, and
    // the volume of 50 halves it to 3276.
    const s8 bytes[] = {51, -102};
    snd_play_sample_8(4, std::as_bytes(std::span(bytes)), 44100, 100, true);
    snd_adjust_voice(4, snd_unchanged, 50);
    EXPECT_THAT(listen(), ElementsAre(3276, -6553, 3276, -6553, 3276, -6553));
    EXPECT_EQ(snd_voice_status(4), 1);
}

TEST_F(snd, a_chunk_that_does_not_fit_the_ring_begins_a_new_stream)
{
    open_on({});
    counter count;
    stream_frames(count, 5, 10);
    // 63 frames in one second mean that three go in without a wait, as at the start of a stream. A
    // sample on the same voice also ends the stream, so the next one gets this head start again.
    EXPECT_NEAR(stream_frames(count, 63), 1, 0.01);
    play_sample(0, {1});
    EXPECT_NEAR(stream_frames(count, 63), 1, 0.01);
}

TEST_F(snd, a_number_that_is_no_voice_is_ignored)
{
    open_on({});
    for (const int voice : {-1, 16}) {
        stream_level(voice, 1000, 100, 0);
        play_sample(voice, {1000});
        snd_adjust_voice(voice, 1, 1);
        snd_stop_voice(voice);
        snd_restart_voice(voice);
        // The voices are 0 to 15, so these are the nearest numbers outside. The status -1 differs
        // from 0, which means that a sample has ended.
        EXPECT_EQ(snd_voice_status(voice), -1);
    }
    play_for(0.1);
    EXPECT_THAT(heard(), testing::IsEmpty());
}

TEST_F(snd, without_a_device_the_layer_is_off)
{
    CaptureStdout();
    // Opening still returns 0 here, as open_on asserts. The rate of 0 is what tells that the layer
    // is off, and writes then do not wait even with snd_sync set.
    open_on({.missing = true});
    EXPECT_EQ(GetCapturedStdout(), "\n ERROR:\tCANNOT INITIALIZE SOUND HARDWARE!\n");
    EXPECT_EQ(snd_output_rate, 0);
    EXPECT_EQ(snd_voice_status(0), -1);
    counter count;
    EXPECT_EQ(stream_frames(count, 60), 0);
}

TEST_F(snd, without_voices_the_layer_is_off)
{
    follow_script({});
    // With the voices already opened, the layer's own attempt fails. It must then return 1 and
    // leave the device closed.
    AOpenVoices(1);
    CaptureStdout();
    EXPECT_EQ(snd_open(), 1);
    EXPECT_EQ(GetCapturedStdout(), "voices initialization failed\n");
    EXPECT_EQ(snd_output_rate, 0);
    EXPECT_FALSE(scripted_device.open);
}

TEST_F(snd, silencing_leaves_nothing_in_the_rings)
{
    follow_script({});
    // The chip can be set up once until it is shut down, so one left over would make audio_init
    // fail.
    ym2612_shutdown();
    CaptureStdout();
    audio_init();
    EXPECT_EQ(GetCapturedStdout(), "Initializing Audio\nPSG initialized\nYM2612 initialized\n");
    snd_sync = true;
    for (const u8 data : {0x80, 0x10, 0x90})
        psg_write(0, data);
    const auto sounds = [] {
        scripted_device.played.clear();
        for (int i = 0; i < 10; ++i)
            audio_render_frame();
        return !heard().empty();
    };
    EXPECT_TRUE(sounds());

    // Nothing is rendered between silencing and listening. Whatever is heard once the volume is
    // back would have to come from samples left in the rings.
    audio_silence();
    audio_restore_volume();
    scripted_device.played.clear();
    play_for(0.2);
    EXPECT_THAT(heard(), testing::IsEmpty());

    audio_silence();
    EXPECT_FALSE(sounds());
    audio_restore_volume();
    EXPECT_TRUE(sounds());
    ym2612_shutdown();
}

TEST_F(snd, a_chip_that_fails_ends_the_program_with_status_1)
{
    const auto start_twice = [] {
        audio_init_chips();
        audio_init_chips();
    };
    // The second start finds the chip already there, and ym2612_init refuses to set it up twice.
    EXPECT_EXIT(start_twice(), testing::ExitedWithCode(1), "");
}
