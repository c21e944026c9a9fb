#include "platform/audio_feed.h"

#include "platform/clock.h"
#include "platform/quit.h"

#include <algorithm>
#include <array>

namespace {

// How far the feed runs ahead of the device. A longer lead hides later frames, but with the sound server's own buffer
// the sound should lag by less than a tenth of a second.
constexpr s64 lead = clock_milliseconds(72);

// An idle sound server takes up to two seconds to get going, and may take a buffer or two before it does.
constexpr s64 start_patience = clock_milliseconds(3000);
constexpr s64 proof_of_flow = clock_milliseconds(100);

constexpr s64 stall_patience = clock_milliseconds(100);  // of a device that takes nothing
constexpr s64 hold_threshold = clock_milliseconds(250);  // between feedings; no mere late frame is as long
constexpr s64 shortest_sleep = clock_milliseconds(1);

std::shared_ptr<audio_device> device;
int device_rate;
s64 fed_at;
s64 overdue_at;  // when the next samples go ahead even though the device has no room

s64 duration_of(s64 samples)
{
    return samples * clock_rate / device_rate;
}

int room()
{
    return static_cast<int>(lead * device_rate / clock_rate) - audio_device_backlog(*device);
}

int fill_with_silence()
{
    static constexpr std::array<stereo_sample, audio_device_capacity> silence{};
    const int count = std::max(room(), 0);
    audio_device_write(*device, std::span(silence).first(count));
    return count;
}

bool wait_for_room(int count)
{
    while (true) {
        const int lacking = count - room();
        if (lacking <= 0)
            return true;
        const s64 patience = overdue_at - clock_now();
        if (patience <= 0)
            return false;
        clock_sleep(std::max(std::min(duration_of(lacking), patience), shortest_sleep));
    }
}

}  // namespace

bool feed_open(int rate)
{
    device_rate = rate;
    device = audio_device_open(rate);
    fill_with_silence();
    const s64 limit = clock_now() + start_patience;
    for (int played = 0; duration_of(played) < proof_of_flow && clock_now() < limit && !quit_requested();) {
        if (audio_device_missing(*device)) {
            feed_close();
            return false;
        }
        clock_sleep(shortest_sleep);
        played += fill_with_silence();
    }
    fed_at = clock_now();
    overdue_at = std::min(limit, fed_at + stall_patience);
    return true;
}

void feed_close()
{
    audio_device_close(device);
}

void feed_samples(std::span<const stereo_sample> samples)
{
    // A late frame is made up for. After a hold, silence takes up the room, or the game would start with a rush.
    if (clock_now() - fed_at > hold_threshold) {
        fill_with_silence();
        overdue_at = clock_now() + stall_patience;
    }

    const int count = static_cast<int>(samples.size());
    const bool taken = wait_for_room(count);
    fed_at = clock_now();
    if (taken) {
        audio_device_write(*device, samples);
        overdue_at = fed_at + stall_patience;
    } else {
        overdue_at = std::max(overdue_at, fed_at - lead) + duration_of(count);
    }
}
