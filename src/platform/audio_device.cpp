#include "platform/audio_device.h"

#include "platform/clock.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>
#include <thread>

// Opening and closing both wait on the sound server, for ever if it has stalled. So each device has a thread, its
// keeper, that makes those calls and can be left behind.
struct audio_device {
    int rate = 0;
    std::thread keeper;
    std::atomic<bool> missing;
    std::atomic<bool> closing;
    std::atomic<bool> closed;

    std::array<stereo_sample, audio_device_capacity> queue{};
    std::atomic<u32> written;
    std::atomic<u32> taken;
    std::atomic<s64> played_at;  // when the last of the samples taken will have been played
};

namespace {

// A sound server holds no more than this in reserve. With half as much it runs dry when the host is busy.
constexpr u16 host_buffer_samples = 1024;

constexpr s64 poll_interval = clock_milliseconds(10);
constexpr s64 reopen_interval = clock_milliseconds(1000);
constexpr s64 close_patience = clock_milliseconds(1000);

// The library's set-up is not made for threads, and the disc has a device of its own beside that of the voices.
std::mutex library_mutex;

// Runs on the library's thread.
void take_samples(void* userdata, u8* buffer, int size)
{
    audio_device& device = *static_cast<audio_device*>(userdata);
    const std::span out(reinterpret_cast<stereo_sample*>(buffer), size / sizeof(stereo_sample));
    const u32 first = device.taken;
    const u32 count = std::min<u32>(device.written - first, out.size());
    for (u32 i = 0; i < out.size(); ++i)
        out[i] = i < count ? device.queue[(first + i) % audio_device_capacity] : stereo_sample{};
    device.played_at = clock_now() + count * clock_rate / device.rate;
    device.taken = first + count;
}

bool start_library()
{
    const std::lock_guard lock(library_mutex);
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

void stop_library()
{
    const std::lock_guard lock(library_mutex);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0)
        SDL_Quit();
}

SDL_AudioDeviceID connect(audio_device& device)
{
    SDL_AudioSpec wanted{};
    wanted.freq = device.rate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = host_buffer_samples;
    wanted.callback = take_samples;
    wanted.userdata = &device;
    const std::lock_guard lock(library_mutex);
    return SDL_OpenAudioDevice(nullptr, SDL_FALSE, &wanted, nullptr, 0);
}

// Returns false if there is no device; otherwise, when it is to be closed or has vanished.
bool play(audio_device& device)
{
    const SDL_AudioDeviceID id = connect(device);
    if (id == 0)
        return false;
    SDL_PauseAudioDevice(id, SDL_FALSE);
    while (!device.closing && SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED)
        clock_sleep(poll_interval);
    const std::lock_guard lock(library_mutex);
    SDL_CloseAudioDevice(id);
    return true;
}

bool wait_for(const std::atomic<bool>& flag, s64 patience)
{
    const s64 limit = clock_now() + patience;
    while (!flag && clock_now() < limit)
        clock_sleep(poll_interval);
    return flag;
}

void keep(const std::shared_ptr<audio_device>& device)
{
    const bool started = start_library();
    device->missing = !started || !play(*device);
    while (!device->missing && !wait_for(device->closing, reopen_interval))
        play(*device);
    if (started)
        stop_library();
    device->closed = true;
}

}  // namespace

std::shared_ptr<audio_device> audio_device_open(int rate)
{
    auto device = std::make_shared<audio_device>();
    device->rate = rate;
    device->keeper = std::thread(keep, device);
    return device;
}

void audio_device_close(std::shared_ptr<audio_device>& device)
{
    if (!device)
        return;
    device->closing = true;
    if (wait_for(device->closed, close_patience))
        device->keeper.join();
    else
        device->keeper.detach();
    device.reset();
}

bool audio_device_missing(const audio_device& device)
{
    return device.missing;
}

// The host takes whole buffers. Counting the last one down by the clock turns those jumps into an even flow.
int audio_device_backlog(const audio_device& device)
{
    const u32 queued = device.written - device.taken;
    const s64 still_playing = std::max<s64>(device.played_at - clock_now(), 0);
    return static_cast<int>(queued + still_playing * device.rate / clock_rate);
}

void audio_device_write(audio_device& device, std::span<const stereo_sample> samples)
{
    u32 next = device.written;
    for (const stereo_sample sample : samples)
        device.queue[next++ % audio_device_capacity] = sample;
    device.written = next;
}
