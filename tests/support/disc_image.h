// A disc for a test: a cue/bin image in the working directory.
#pragma once

#include "common/types.h"

#include <filesystem>
#include <span>
#include <vector>

// Samples at 44100 Hz, left and right in turn.
using audio_track = std::vector<s16>;

// Track 1 holds the data, 2048 bytes to a sector from sector 0 on, and the audio tracks follow as 2, 3 and so on. Each
// track is filled up with zeros to whole sectors. Returns the path of the cue sheet, for TOVI_CDROM.
std::filesystem::path write_disc_image(std::span<const u8> data, const std::vector<audio_track>& audio_tracks = {});
