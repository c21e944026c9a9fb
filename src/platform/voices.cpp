/*
 * Mixes up to sixteen voices into 16-bit stereo and hands the result to the audio feed. Voices,
 * master volume and output rate are shared by all the calls; a voice holds only a pointer to its
 * wave, whose data and loop are read afresh at each mix. The order is to open the device and the
 * voices, create a voice, prime it with a wave that has data, then start it. Sound advances only
 * while AUpdateAudio is called repeatedly: it picks a length, adds up the moving voices, scales
 * the sums and feeds them.
 */
#include "platform/voices.h"

#include "common/byte_order.h"
#include "platform/audio_feed.h"
#include "platform/clock.h"

#include <algorithm>
#include <array>
#include <limits>
#include <new>

namespace {

constexpr int success = 0;
constexpr int failure = 1;

constexpr u16 device_format = audio_format_16_bits | audio_format_stereo;
constexpr int fraction_bits = 32;  // of a play position

// A fifth of a frame, so that frames come evenly spaced.
constexpr u64 longest_mix = 147;

struct voice {
    bool created = false;
    bool playing = false;
    const AUDIOWAVE* wave = nullptr;
    u64 position = 0;
    int frequency = 0;
    int volume = voice_full_volume;
    int panning = voice_pan_centre;
};

// Sixteen full-scale voices add up to about 8.5 thousand million before scaling, too much for 32
// bits.
struct stereo_sum {
    s64 left;
    s64 right;
};

std::array<voice, voice_limit> voices;
int voice_count;
int master_volume = mixer_full_volume;
int output_rate;  // 0 with no device open

// Runs the action only on a created voice, so a stale or out-of-range handle gives failure and
// changes nothing.
template <typename Action>
int with_voice(voice_handle handle, Action action)
{
    if (handle < 0 || handle >= voice_count || !voices[handle].created)
        return failure;
    action(voices[handle]);
    return success;
}

// A wave's extent in samples. One that plays once has a loop of no length.
struct extent {
    u64 end;
    u64 loop_length;
};

// Cuts the loop to the data. With 16-bit samples, length 800, loop_start 200 and loop_end 1000,
// the end is sample 400 and the loop 300 samples long. A loop that starts at or behind its end
// gets length 0, and so plays once.
extent extent_of(const AUDIOWAVE& wave)
{
    const u32 size = wave_sample_size(wave);
    if ((wave.format & audio_format_looping) == 0)
        return {wave.length / size, 0};
    const u32 end = std::min(wave.loop_end, wave.length) / size;
    return {end, end - std::min(wave.loop_start / size, end)};
}

s64 sample_at(const AUDIOWAVE& wave, u64 index)
{
    if (wave_sample_size(wave) == 1)
        return static_cast<s8>(wave.data[index]) * 256;
    return static_cast<s16>(load_host_word(&wave.data[index * 2]));
}

// A voice that has run out keeps its playing flag but fails the position test. The frequency test
// also keeps a zero step out of the division in mix_length.
bool is_moving(const voice& v)
{
    return v.playing && v.wave != nullptr && v.frequency > 0 && v.position >> fraction_bits < extent_of(*v.wave).end;
}

// Wave samples per output frame, in the fixed point of the position: 22050 Hz on a 44100 Hz device
// gives half of 1 << 32. The device must be open, or this divides by zero.
u64 step_of(const voice& v)
{
    return (static_cast<u64>(v.frequency) << fraction_bits) / output_rate;
}

// Whoever rewrites a loop behind the play position must see every part of it go by, so one mix covers no more than a
// quarter of any loop.
u64 mix_length()
{
    u64 length = longest_mix;
    for (const voice& v : voices) {
        if (const u64 loop = is_moving(v) ? extent_of(*v.wave).loop_length : 0; loop != 0)
            length = std::clamp<u64>((loop << fraction_bits) / 4 / step_of(v), 1, length);
    }
    return length;
}

void mix_voice(voice& v, std::span<stereo_sum> sums)
{
    const auto [end, loop_length] = extent_of(*v.wave);
    const u64 loop_start = end - loop_length;
    // The neighbour of the last sample: the loop's first sample, so that the seam is smooth, or
    // the last sample itself in a wave that plays once.
    const u64 last_followed_by = loop_length != 0 ? loop_start : end - 1;
    const u64 step = step_of(v);
    for (stereo_sum& sum : sums) {
        const u64 index = v.position >> fraction_bits;
        const s64 here = sample_at(*v.wave, index);
        const s64 next = sample_at(*v.wave, index + 1 < end ? index + 1 : last_followed_by);
        // Interpolates by the low 32 bits of the position: halfway between 100 and 200 gives 150.
        const s64 sample = here + ((next - here) * static_cast<u32>(v.position) >> fraction_bits);
        sum.left += sample * v.volume * (voice_pan_right - v.panning);
        sum.right += sample * v.volume * v.panning;

        v.position += step;
        if (v.position >> fraction_bits < end)
            continue;
        if (loop_length == 0)
            return;
        // The remainder keeps the overshoot, even when a step is longer than the loop: with a loop
        // from 100 to 400, position 405 becomes 105.
        const u64 start = loop_start << fraction_bits;
        v.position = start + (v.position - start) % (loop_length << fraction_bits);
    }
}

// Divides out volume, panning and master volume in one go, after adding, so that rounding happens
// once. A sample of 1000 at full volumes, panned fully right, comes out as 1000 on the right;
// louder sums are clipped.
s16 output_level(s64 sum)
{
    using limits = std::numeric_limits<s16>;
    constexpr s64 unity = voice_full_volume * voice_pan_right * mixer_full_volume;
    return static_cast<s16>(std::clamp<s64>(sum * master_volume / unity, limits::min(), limits::max()));
}

}  // namespace

int AInitialize()
{
    return success;  // the host's side is started with the device
}

int AOpenAudio(AUDIOINFO& info)
{
    if (output_rate != 0 || info.sample_rate == 0 || !feed_open(info.sample_rate))
        return failure;
    output_rate = info.sample_rate;
    info.device_id = 0;
    info.format = device_format;
    return success;
}

int AGetAudioDevCaps(u32 device_id, AUDIOCAPS& caps)
{
    if (device_id != 0)
        return failure;
    caps.formats = device_format;
    return success;
}

int ACloseAudio()
{
    feed_close();
    output_rate = 0;
    return success;
}

int AUpdateAudio()
{
    if (output_rate == 0) {
        clock_sleep(clock_milliseconds(1));  // it is called in a loop
        return failure;
    }
    const u64 length = mix_length();
    std::array<stereo_sum, longest_mix> sums{};
    for (voice& v : voices) {
        if (is_moving(v))
            mix_voice(v, std::span(sums).first(length));
    }
    // With no voice moving the sums stay zero, and silence is fed.
    std::array<stereo_sample, longest_mix> samples;
    for (u64 i = 0; i < length; ++i)
        samples[i] = {output_level(sums[i].left), output_level(sums[i].right)};
    feed_samples(std::span(samples).first(length));
    return success;
}

int ASetAudioMixerValue(int control, int value)
{
    if (control != mixer_master_volume)
        return failure;
    master_volume = std::clamp(value, 0, mixer_full_volume);
    return success;
}

int AOpenVoices(int count)
{
    if (voice_count != 0 || count < 1 || count > voice_limit)
        return failure;
    voice_count = count;
    return success;
}

int ACloseVoices()
{
    voices = {};
    voice_count = 0;
    return success;
}

// Takes the lowest free slot. On failure the handle is left equal to voice_count, which with_voice
// refuses.
int ACreateAudioVoice(voice_handle& handle)
{
    for (handle = 0; handle < voice_count; ++handle) {
        if (!voices[handle].created) {
            voices[handle].created = true;
            return success;
        }
    }
    return failure;
}

int ADestroyAudioVoice(voice_handle handle)
{
    return with_voice(handle, [](voice& v) { v = {}; });
}

// Old data is released first, which also detaches the voices that play it. A length of 0 or a
// failed allocation leaves no data and returns failure.
int ACreateAudioData(AUDIOWAVE& wave)
{
    ADestroyAudioData(wave);
    if (wave.length != 0)
        wave.data.reset(new (std::nothrow) u8[wave.length]{});
    return wave.data ? success : failure;
}

// The mixer reads the wave's own data, so there is nothing to pass on.
int AWriteAudioData(const AUDIOWAVE& wave, u32 offset, u32 count)
{
    // Added in 64 bits, since an offset near the top of u32 would wrap round and pass the test.
    return wave.data && u64{offset} + count <= wave.length ? success : failure;
}

// Voices are matched by the wave's address and let go before the data is freed, so that no later
// mix reads it.
int ADestroyAudioData(AUDIOWAVE& wave)
{
    for (voice& v : voices) {
        if (v.wave == &wave)
            v.wave = nullptr;
    }
    wave.data.reset();
    return success;
}

// Stops and rewinds the voice, and resets its frequency to the wave's, so another frequency must
// be set after this. Volume and panning stay.
int APrimeVoice(voice_handle handle, const AUDIOWAVE& wave)
{
    if (!wave.data)
        return failure;
    return with_voice(handle, [&](voice& v) {
        v.playing = false;
        v.wave = &wave;
        v.position = 0;
        v.frequency = wave.sample_rate;
    });
}

// Resumes from the present position; a wave that has played out must be primed again to be heard.
int AStartVoice(voice_handle handle)
{
    return with_voice(handle, [](voice& v) { v.playing = true; });
}

int AStopVoice(voice_handle handle)
{
    return with_voice(handle, [](voice& v) { v.playing = false; });
}

int ASetVoiceFrequency(voice_handle handle, int hertz)
{
    return with_voice(handle, [=](voice& v) { v.frequency = hertz; });
}

int ASetVoiceVolume(voice_handle handle, int volume)
{
    return with_voice(handle, [=](voice& v) { v.volume = std::clamp(volume, 0, voice_full_volume); });
}

int ASetVoicePanning(voice_handle handle, int panning)
{
    return with_voice(handle, [=](voice& v) { v.panning = std::clamp(panning, 0, voice_pan_right); });
}

int AGetVoicePosition(voice_handle handle, u32& sample)
{
    return with_voice(handle, [&](const voice& v) { sample = static_cast<u32>(v.position >> fraction_bits); });
}

int AGetVoiceStatus(voice_handle handle, bool& playing)
{
    return with_voice(handle, [&](const voice& v) { playing = is_moving(v); });
}
