// The feeding of the sound device at its own pace, and at the clock's while it takes nothing.
#pragma once

#include "platform/audio_device.h"

// Waits until the device flows. One that is there but does not answer counts as open, and is fed once it does.
bool feed_open(int rate);
void feed_close();

// Sleeps until the samples are due. They are lost if the device has stalled.
void feed_samples(std::span<const stereo_sample> samples);
