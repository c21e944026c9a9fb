// The output layer: streams and samples on numbered voices, at frequencies corrected for the device's real rate.
#pragma once

#include "common/types.h"

#include <span>

extern int snd_output_rate;   // as measured; 0 while the layer is off, when every operation returns at once
extern int snd_nominal_rate;  // as the device was opened
extern int snd_master_volume;
extern bool snd_sync;  // stream writes wait for the device

// Both return 1 on failure. Opening takes over a second, and leaves the layer off when there is no device.
int snd_init();
int snd_open();
void snd_close();  // safe at any time

void snd_update();

// Voices are numbered 0 to 15. A volume runs from 0 to 100, a pan from -100 (left) to 100, and bits is 8 or 16.
using snd_data = std::span<const std::byte>;

// Appends a chunk to the voice's stream.
void snd_play_stream(int voice, snd_data chunk, int frequency, int volume, int pan, int bits);
void snd_play_stream_8(int voice, snd_data chunk, int frequency, int volume, int pan);
void snd_play_stream_16(int voice, snd_data chunk, int frequency, int volume, int pan);

void snd_play_sample(int voice, snd_data sample, int frequency, int volume, bool loop, int bits);
void snd_play_sample_8(int voice, snd_data sample, int frequency, int volume, bool loop);
void snd_play_sample_16(int voice, snd_data sample, int frequency, int volume, bool loop);

constexpr int snd_unchanged = -1;
void snd_adjust_voice(int voice, int frequency, int volume);
void snd_stop_voice(int voice);
void snd_restart_voice(int voice);
int snd_voice_status(int voice);  // 1 playing, 0 not, -1 no such voice

void snd_enable(bool on);
int snd_get_attenuation();
void snd_set_attenuation(int decibels);  // 0 or negative
