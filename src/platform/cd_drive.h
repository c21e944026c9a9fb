// The drive, or the image that stands for one, and the disc in it as the CD library has it open. The player reads the
// disc from a thread of its own, so every use of the disc holds the lock.
#pragma once

#include "platform/audio_device.h"
#include "platform/cd_kit.h"

#include <mutex>
#include <string>

constexpr std::size_t cd_raw_sector_size = 2352;
constexpr int cd_samples_per_sector = cd_raw_sector_size / sizeof(stereo_sample);

inline std::mutex cd_disc_mutex;

// The device or image that TOVI_CDROM names, or else the host's first drive; empty when there is neither.
std::string cd_named_drive();
std::string cd_find_drive();
bool cd_is_device(const std::string& drive);

// An image's files are kept from being written over; a device or no drive keeps none.
void cd_keep_image(const std::string& drive);

// Opens the disc and reads its track table; of an image, either file may be named. These three take the lock.
bool cd_open_disc(const std::string& drive);
void cd_close_disc();  // safe at any time
bool cd_disc_was_changed();

bool cd_eject(const std::string& drive);

// With the lock held. Each fails for a sector that cannot be read.
bool cd_read_data_sector(u32 sector, std::span<u8, cd_sector_size> data);
bool cd_read_audio_sector(u32 sector, std::span<stereo_sample, cd_samples_per_sector> samples);
