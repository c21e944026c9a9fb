// The sound device: a queue of samples that the host plays. Whatever becomes of the sound server, nothing here hangs.
#pragma once

#include "common/types.h"

#include <memory>
#include <span>

struct stereo_sample {
    s16 left;
    s16 right;
};

constexpr int audio_device_capacity = 8192;

struct audio_device;

// Returns at once. The device takes samples when it has opened, plays silence while it has none, and is looked for
// again if it vanishes.
std::shared_ptr<audio_device> audio_device_open(int rate);
void audio_device_close(std::shared_ptr<audio_device>& device);  // leaves it null, and takes a null one

// There turned out to be no device to open.
bool audio_device_missing(const audio_device& device);

// The samples written and not yet played. The writer keeps this within the capacity.
int audio_device_backlog(const audio_device& device);
void audio_device_write(audio_device& device, std::span<const stereo_sample> samples);
