/*
 * Plays streams and single samples on numbered voices of the platform's audio library. snd_init
 * comes first, then snd_open, which creates the voices and measures the device's rate. That rate
 * also serves as the switch: while it is 0, find_voice gives null and the voice routines do
 * nothing. A stream is a looping wave of three chunks: its first call starts the wave, and later
 * calls overwrite the chunks in turn while the device plays round them.
 */
#include "sound/snd.h"

#include "platform/quit.h"
#include "platform/voices.h"
#include "sound/output_rate.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <limits>

int snd_output_rate;
int snd_nominal_rate;
int snd_master_volume = mixer_full_volume;
bool snd_sync;

namespace {

constexpr u16 requested_rate = 44100;
constexpr u32 ring_chunks = 3;
constexpr int full_scale = 100;  // of a volume, and of a pan to either side
constexpr double one_decibel = 1.122018454;

struct snd_voice {
    voice_handle handle;
    AUDIOWAVE wave;
    bool streaming;
    // The chunk that the next stream call overwrites, from 0 to 2.
    u32 next_chunk;
};

std::array<snd_voice, voice_limit> snd_voices;
int snd_attenuation;

// Null for a number that is no voice's, and while the layer is off.
snd_voice* find_voice(int number)
{
    return snd_output_rate != 0 && number >= 0 && number < voice_limit ? &snd_voices[number] : nullptr;
}

// On failure the voices made so far are left standing, and the caller has to release them.
bool create_voices()
{
    if (AOpenVoices(voice_limit) != 0) {
        std::printf("voices initialization failed\n");
        return false;
    }
    for (int i = 0; i < voice_limit; ++i) {
        if (ACreateAudioVoice(snd_voices[i].handle) != 0) {
            std::printf("voice #%d creation failed\n", i);
            return false;
        }
        ASetVoicePanning(snd_voices[i].handle, voice_pan_centre);
    }
    return true;
}

// A voice is stopped before its handle and its data go. Clearing the entry also drops `streaming`
// and the wave, so that after reopening the first chunk begins a new stream.
void release_all()
{
    for (snd_voice& voice : snd_voices) {
        AStopVoice(voice.handle);
        ADestroyAudioVoice(voice.handle);
        ADestroyAudioData(voice.wave);
        voice = {};
    }
    ACloseVoices();
    ACloseAudio();
    snd_output_rate = 0;
}

void set_frequency(const snd_voice& voice, int frequency)
{
    // A device that runs fast is asked for proportionally less: opened at 44100 and measured at
    // 48000, a request for 44100 becomes 44100 * 44100 / 48000 = 40516. The product needs 64 bits.
    const s64 corrected = s64{snd_nominal_rate} * frequency / snd_output_rate;
    ASetVoiceFrequency(voice.handle, static_cast<int>(std::clamp<s64>(corrected, 0, std::numeric_limits<int>::max())));
}

// A volume above the scale is taken to be out of 255, and is played at a quarter.
void set_volume(const snd_voice& voice, int volume)
{
    // 100 stays 100, while 255 becomes 25 and 101 becomes 9.
    const s64 level = volume > full_scale ? s64{volume} * 25 / 255 : volume;
    ASetVoiceVolume(voice.handle, static_cast<int>(level * voice_full_volume / full_scale));
}

void set_pan(const snd_voice& voice, int pan)
{
    // Shifts the pan to 0..200 before scaling: -100 gives 0, 0 gives half of voice_pan_right, and
    // 100 gives all of it.
    const int from_left = std::clamp(pan, -full_scale, full_scale) + full_scale;
    ASetVoicePanning(voice.handle, from_left * voice_pan_right / (2 * full_scale));
}

bool is_playing(const snd_voice& voice)
{
    bool playing = false;
    AGetVoiceStatus(voice.handle, playing);
    return playing;
}

u16 wave_format(bool loop, int bits)
{
    return (loop ? audio_format_looping : 0) | (bits == 8 ? 0 : audio_format_16_bits);
}

bool has_wave_of(const snd_voice& voice, std::size_t length)
{
    return voice.wave.data && voice.wave.length == length;
}

// The voice is stopped first, since it may still be playing the data about to be destroyed. The
// format stays 0 until start_wave sets it.
bool replace_wave(snd_voice& voice, u32 length)
{
    AStopVoice(voice.handle);
    ADestroyAudioData(voice.wave);
    voice.wave = {nullptr, length, 0, length, static_cast<u16>(snd_nominal_rate), 0};
    return ACreateAudioData(voice.wave) == 0;
}

// Nothing is checked here: offset and size together must stay within the wave, as they do for both
// a ring of three chunks and a sample of the wave's own length. The bytes are copied, so the
// caller's data need only last for the call.
void write_wave(snd_voice& voice, u32 offset, snd_data data)
{
    std::memcpy(&voice.wave.data[offset], data.data(), data.size());
    AWriteAudioData(voice.wave, offset, data.size());
}

void start_wave(snd_voice& voice, snd_data data, u16 format, int frequency)
{
    voice.wave.format = format;
    write_wave(voice, 0, data);
    APrimeVoice(voice.handle, voice.wave);
    set_frequency(voice, frequency);
    AStartVoice(voice.handle);
}

// A voice that stands still will never leave its chunk, and is not waited for.
bool is_playing_chunk(const snd_voice& voice, u32 chunk)
{
    u32 position = 0;
    AGetVoicePosition(voice.handle, position);
    // The position counts samples, so it is turned into bytes and divided by the bytes of a chunk.
    // With 735 samples of 16 bits a chunk has 1470 bytes, and position 800 gives 1600 / 1470 =
    // chunk 1.
    return is_playing(voice) && position * wave_sample_size(voice.wave) / (voice.wave.length / ring_chunks) == chunk;
}

}  // namespace

int snd_init()
{
    return AInitialize() != 0 ? 1 : 0;
}

// Gives 1 only when the voices cannot be made. A device that fails to open is reported and the
// work goes on, until a measured rate of 0 turns the layer off.
int snd_open()
{
    snd_close();
    AUDIOINFO info{audio_any_device, audio_format_16_bits | audio_format_stereo, requested_rate};
    if (AOpenAudio(info) != 0)
        std::printf("\n ERROR:\tCANNOT INITIALIZE SOUND HARDWARE!\n");
    AUDIOCAPS caps{};
    AGetAudioDevCaps(info.device_id, caps);
    if (!create_voices()) {
        // snd_close would do nothing here, because snd_output_rate is still 0.
        release_all();
        return 1;
    }

    snd_nominal_rate = info.sample_rate;
    snd_output_rate = measure_output_rate(snd_voices[0].handle, snd_nominal_rate);
    if (snd_output_rate == 0)
        release_all();
    snd_set_attenuation(0);
    return 0;
}

void snd_close()
{
    if (snd_output_rate != 0)
        release_all();
}

void snd_update()
{
    if (snd_output_rate != 0)
        AUpdateAudio();
}

void snd_play_stream(int voice, snd_data chunk, int frequency, int volume, int pan, int bits)
{
    snd_voice* const stream = find_voice(voice);
    if (stream == nullptr)
        return;

    // A chunk that does not fit the ring begins a new stream.
    const u32 ring_length = ring_chunks * chunk.size();
    const u16 format = wave_format(true, bits);
    if (stream->streaming && has_wave_of(*stream, ring_length) && stream->wave.format == format) {
        // The chunk to be overwritten is the oldest in the ring. If the device is still playing
        // it, the write waits until it has moved on, which ties the caller to the device's pace.
        while (snd_sync && is_playing_chunk(*stream, stream->next_chunk) && !quit_requested())
            AUpdateAudio();
        write_wave(*stream, stream->next_chunk * chunk.size(), chunk);
        stream->next_chunk = (stream->next_chunk + 1) % ring_chunks;
    } else {
        if (!replace_wave(*stream, ring_length))
            return;
        start_wave(*stream, chunk, format, frequency);
        stream->streaming = true;
        // Chunk 0 has just been filled, so the following calls write 1, 2, 0 and so on.
        stream->next_chunk = 1;
    }
    // Set on every call, so both can change from chunk to chunk without restarting the stream.
    set_volume(*stream, volume);
    set_pan(*stream, pan);
}

void snd_play_stream_8(int voice, snd_data chunk, int frequency, int volume, int pan)
{
    snd_play_stream(voice, chunk, frequency, volume, pan, 8);
}

void snd_play_stream_16(int voice, snd_data chunk, int frequency, int volume, int pan)
{
    snd_play_stream(voice, chunk, frequency, volume, pan, 16);
}

// A wave of the same length is used again, and any other length makes a new one. The sample always
// starts from its beginning.
void snd_play_sample(int voice, snd_data sample, int frequency, int volume, bool loop, int bits)
{
    snd_voice* const player = find_voice(voice);
    if (player == nullptr || (!has_wave_of(*player, sample.size()) && !replace_wave(*player, sample.size())))
        return;
    start_wave(*player, sample, wave_format(loop, bits), frequency);
    set_volume(*player, volume);
}

void snd_play_sample_8(int voice, snd_data sample, int frequency, int volume, bool loop)
{
    snd_play_sample(voice, sample, frequency, volume, loop, 8);
}

void snd_play_sample_16(int voice, snd_data sample, int frequency, int volume, bool loop)
{
    snd_play_sample(voice, sample, frequency, volume, loop, 16);
}

void snd_adjust_voice(int voice, int frequency, int volume)
{
    const snd_voice* const found = find_voice(voice);
    if (found != nullptr && frequency != snd_unchanged)
        set_frequency(*found, frequency);
    if (found != nullptr && volume != snd_unchanged)
        set_volume(*found, volume);
}

void snd_stop_voice(int voice)
{
    if (const snd_voice* const found = find_voice(voice))
        AStopVoice(found->handle);
}

void snd_restart_voice(int voice)
{
    if (const snd_voice* const found = find_voice(voice))
        AStartVoice(found->handle);
}

int snd_voice_status(int voice)
{
    const snd_voice* const found = find_voice(voice);
    return found != nullptr ? int{is_playing(*found)} : -1;
}

// Acts on the mixer alone: voices keep running, and snd_master_volume is kept for switching on
// again.
void snd_enable(bool on)
{
    ASetAudioMixerValue(mixer_master_volume, on ? snd_master_volume : 0);
}

int snd_get_attenuation()
{
    return snd_attenuation;
}

void snd_set_attenuation(int decibels)
{
    snd_attenuation = decibels;
    float volume = mixer_full_volume;
    // Each decibel divides the volume once, so -6 leaves about half. The loop ends early when the
    // volume falls below 1, which is then cut to 0. A positive value leaves full volume.
    for (int left = decibels; left < 0 && volume >= 1; ++left)
        volume = static_cast<float>(volume / one_decibel);
    snd_master_volume = static_cast<int>(volume);
    // Applies the new volume at once, and so also ends a silence made by snd_enable(false).
    snd_enable(true);
}
