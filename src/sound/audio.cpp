/*
 * Renders one frame of each chip into the shared buffers, then hands them to three voices: the PSG
 * in the centre, the two halves of the YM2612 fully left and right. One of the two init routines
 * must run before the first frame, because ym2612_update addresses a chip that ym2612_init
 * creates.
 */
#include "sound/audio.h"

#include "sound/psg.h"
#include "sound/snd.h"
#include "sound/ym2612.h"

#include <cstdio>
#include <cstdlib>

frame_samples psg_buffer;
std::array<frame_samples, 2> ym2612_buffers;

namespace {

constexpr int psg_clock = 3579580;
constexpr int ym2612_clock = 7670442;
constexpr int sample_bits = 16;
constexpr int stream_volume = 20;
constexpr int silent_frames = 10;

struct stream {
    int voice;
    const frame_samples* samples;
    int pan;
};

constexpr stream streams[] = {
    {0, &psg_buffer, 0},
    {1, &ym2612_buffers[0], -100},
    {2, &ym2612_buffers[1], 100},
};

void require_chip(int result, const char* complaint)
{
    if (result == 0)
        return;
    std::printf("%s returned %d\n", complaint, result);
    snd_close();
    std::exit(EXIT_FAILURE);
}

void init_psg()
{
    require_chip(psg_init(0, psg_clock, chip_sample_rate, sample_bits), "error psg");
}

void init_ym2612()
{
    // ym2612_init refuses while its chips exist, so a second call without ym2612_shutdown in
    // between ends the program.
    require_chip(ym2612_init(1, ym2612_clock, chip_sample_rate, nullptr, nullptr), "Error YM2612");
}

void stream_buffers()
{
    for (const auto& [voice, samples, pan] : streams)
        snd_play_stream(voice, std::as_bytes(std::span(*samples)), chip_sample_rate, stream_volume, pan, sample_bits);
}

}  // namespace

void audio_init()
{
    std::printf("Initializing Audio\n");
    snd_init();
    snd_open();
    init_psg();
    std::printf("PSG initialized\n");
    init_ym2612();
    std::printf("YM2612 initialized\n");
}

void audio_init_chips()
{
    init_psg();
    init_ym2612();
}

void audio_render_frame()
{
    psg_update_16(0, psg_buffer);
    ym2612_update(0, {ym2612_buffers[0].data(), ym2612_buffers[1].data()}, samples_per_frame);
    stream_buffers();
}

void audio_silence()
{
    // The ring of a stream loops, so old sound would repeat. Ten empty frames go round its three
    // chunks more than three times and overwrite them all.
    psg_buffer = {};
    ym2612_buffers = {};
    snd_enable(false);
    for (int i = 0; i < silent_frames; ++i)
        stream_buffers();
}

void audio_restore_volume()
{
    snd_enable(true);
}
