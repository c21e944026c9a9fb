/*
 * Written samples wait in one queue, and sleeping is what drains it: clock_sleep moves a tick
 * counter on and hands the device each buffer that has fallen due, which lands in
 * scripted_device.played. follow_script has to run before a test uses the layer, as it sets the
 * clock, the due time and the record back to their start.
 */
#include "sound/scripted_device.h"

#include "platform/clock.h"
#include "sound/snd.h"

#include <algorithm>
#include <deque>

struct audio_device {};

device_record scripted_device;

namespace {

device_script script;
s64 now;
double next_buffer_at;
std::deque<stereo_sample> queue;

bool holds(time_span span, double time)
{
    return time >= span.from && time < span.to;
}

void take_buffer()
{
    for (int i = 0; i < script.buffer; ++i) {
        scripted_device.played.push_back(queue.empty() ? stereo_sample{} : queue.front());
        if (!queue.empty())
            queue.pop_front();
    }
}

}  // namespace

void follow_script(const device_script& next)
{
    snd_close();
    snd_sync = false;
    script = next;
    scripted_device = {};
    now = 0;
    next_buffer_at = 0;
}

double script_time()
{
    return static_cast<double>(now) / clock_rate;
}

void pass_time(double seconds)
{
    clock_sleep(static_cast<s64>(seconds * clock_rate));
}

s64 clock_now()
{
    return now;
}

void clock_sleep(s64 ticks)
{
    now += ticks;
    // A sleep that ends in the crowded span is stretched. The extra tick takes the time past the
    // span's end although the product is cut to a whole number.
    if (holds(script.crowded, script_time()))
        now = static_cast<s64>(script.crowded.to * clock_rate) + 1;
    // The due time moves on even while the device is closed or stalled, so missed buffers are not
    // taken later in a burst. With 512 samples at 44100 one falls due every 11.6 ms.
    for (; next_buffer_at <= script_time(); next_buffer_at += static_cast<double>(script.buffer) / script.rate) {
        if (scripted_device.open && !holds(script.stalled, next_buffer_at))
            take_buffer();
    }
}

std::shared_ptr<audio_device> audio_device_open(int)
{
    queue.clear();
    scripted_device.open = !script.missing;
    return std::make_shared<audio_device>();
}

void audio_device_close(std::shared_ptr<audio_device>& device)
{
    scripted_device.open = false;
    device.reset();
}

bool audio_device_missing(const audio_device&)
{
    return script.missing;
}

int audio_device_backlog(const audio_device&)
{
    return static_cast<int>(queue.size());
}

void audio_device_write(audio_device& device, std::span<const stereo_sample> samples)
{
    queue.insert(queue.end(), samples.begin(), samples.end());
    scripted_device.longest_backlog = std::max(scripted_device.longest_backlog, audio_device_backlog(device));
}
