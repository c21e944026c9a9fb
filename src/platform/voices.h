// The voices: waves that play at a rate, a volume and a panning of their own, mixed on demand for the sound device.
// Every operation returns 0 on success.
#pragma once

#include "common/types.h"

#include <memory>

constexpr int voice_limit = 16;
constexpr int voice_full_volume = 64;
constexpr int voice_pan_centre = 128;
constexpr int voice_pan_right = 255;  // 0 is left

constexpr int mixer_master_volume = 1;  // the mixer's only control
constexpr int mixer_full_volume = 256;

constexpr u32 audio_any_device = 0xFFFF;

// Format flags. With none of them a wave has 8 bits and plays once. Samples are signed, and waves are mono.
constexpr u16 audio_format_16_bits = 0x0001;
constexpr u16 audio_format_looping = 0x0010;
constexpr u16 audio_format_stereo = 0x0100;

struct AUDIOINFO {
    u32 device_id;
    u16 format;
    u16 sample_rate;
};

struct AUDIOCAPS {
    u16 formats;
};

// The length and the loop are counted in bytes.
struct AUDIOWAVE {
    std::unique_ptr<u8[]> data;
    u32 length;
    u32 loop_start;
    u32 loop_end;
    u16 sample_rate;
    u16 format;
};

inline u32 wave_sample_size(const AUDIOWAVE& wave)
{
    return (wave.format & audio_format_16_bits) != 0 ? 2 : 1;
}

using voice_handle = int;

int AInitialize();

// Returns once the device plays steadily, which may take a sound server some seconds. Writes back what was set.
int AOpenAudio(AUDIOINFO& info);
int AGetAudioDevCaps(u32 device_id, AUDIOCAPS& caps);
int ACloseAudio();

// Mixes a few milliseconds, and sleeps while the device is full. Play positions move nowhere else.
int AUpdateAudio();
int ASetAudioMixerValue(int control, int value);

int AOpenVoices(int count);
int ACloseVoices();
int ACreateAudioVoice(voice_handle& handle);
int ADestroyAudioVoice(voice_handle handle);

// Gives the wave its data, silent. The record stays where it is until the data is destroyed.
int ACreateAudioData(AUDIOWAVE& wave);
int AWriteAudioData(const AUDIOWAVE& wave, u32 offset, u32 count);
int ADestroyAudioData(AUDIOWAVE& wave);

int APrimeVoice(voice_handle handle, const AUDIOWAVE& wave);
int AStartVoice(voice_handle handle);
int AStopVoice(voice_handle handle);
int ASetVoiceFrequency(voice_handle handle, int hertz);
int ASetVoiceVolume(voice_handle handle, int volume);
int ASetVoicePanning(voice_handle handle, int panning);
int AGetVoicePosition(voice_handle handle, u32& sample);
int AGetVoiceStatus(voice_handle handle, bool& playing);
