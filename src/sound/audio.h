// The console's sound: both chips rendered frame by frame, and streamed to the voices.
#pragma once

#include "common/types.h"

#include <array>

constexpr int chip_sample_rate = 44100;
constexpr int samples_per_frame = chip_sample_rate / 60;

using frame_samples = std::array<s16, samples_per_frame>;

extern frame_samples psg_buffer;
extern std::array<frame_samples, 2> ym2612_buffers;  // left, right

// Opens the device and starts the chips. A chip that fails ends the program; a missing device does not.
void audio_init();

// The chips alone, without a word printed: frames are then rendered into the buffers and go no further.
void audio_init_chips();

// Once snd_sync is set this waits for the device, which is all that holds the emulation to its speed.
void audio_render_frame();

// Empties the streams before the emulation is held, and leaves the master volume at 0 until it is restored.
void audio_silence();
void audio_restore_volume();
