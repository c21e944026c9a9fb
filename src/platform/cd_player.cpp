/*
 * Plays a range of audio sectors on a background thread. Callers store a whole range in to_play,
 * and the thread takes sectors from its front until first meets end. An empty range silences the
 * player but leaves the thread running.
 */
#include "platform/cd_player.h"

#include "platform/audio_device.h"
#include "platform/cd_drive.h"
#include "platform/clock.h"

#include <array>
#include <atomic>
#include <thread>

namespace {

constexpr int disc_sample_rate = 44100;
constexpr s64 player_pause = clock_milliseconds(10);

std::atomic<sector_range> to_play;
std::jthread player;

// A sector that cannot be read is a moment of silence.
void play_sector(audio_device& device, u32 sector)
{
    std::array<stereo_sample, cd_samples_per_sector> samples{};
    const std::lock_guard lock(cd_disc_mutex);
    if (!cd_read_audio_sector(sector, samples))
        samples = {};
    audio_device_write(device, samples);
}

void run_player(const std::stop_token& stop)
{
    std::shared_ptr<audio_device> device = audio_device_open(disc_sample_rate);
    while (!stop.stop_requested()) {
        // If another range is stored after this load, the exchange fails and the old sector is
        // dropped. Otherwise {100, 200} becomes {101, 200} and sector 100 is played.
        sector_range range = to_play;
        if (range.first == range.end || audio_device_backlog(*device) + cd_samples_per_sector > audio_device_capacity)
            clock_sleep(player_pause);
        else if (to_play.compare_exchange_strong(range, {range.first + 1, range.end}))
            play_sector(*device, range.first);
    }
    audio_device_close(device);
}

}  // namespace

void cd_player_play(sector_range sectors)
{
    to_play = sectors;
    if (!player.joinable())
        player = std::jthread(run_player);
}

void cd_player_silence()
{
    to_play = sector_range{};
}

void cd_player_end()
{
    // The assignment requests a stop and joins the thread, so the caller must not hold
    // cd_disc_mutex, which the thread may be waiting for.
    player = {};
}
