// The disc: its data sectors and its audio tracks. The drive is the host's first, or the device or cue/bin image
// that the variable TOVI_CDROM names.
#pragma once

#include "common/types.h"

#include <span>

constexpr std::size_t cd_sector_size = 2048;

bool cdk_open();
// Before the first file is written, which must not replace the image that TOVI_CDROM names.
void cdk_keep_named_image();
void cdk_close();  // safe at any time

// Why the last operation failed.
const char* cdk_error();

// Both return 1 on success and 0 on failure. A track plays beside the emulation, once, until another takes its place
// or the door opens.
u8 cdk_play_track(u32 track);
u8 cdk_open_door();

// Fails, and leaves zeros, for a sector that cannot be read or lies in no data track.
bool cdk_read_sector(u32 sector, std::span<u8, cd_sector_size> data);
