// The disc's table of tracks, as the drive was last found to hold it.
#pragma once

#include "common/types.h"

#include <cdio/cdio.h>

#include <vector>

// Aligned to be exchanged in one step.
struct alignas(u64) sector_range {
    u32 first;
    u32 end;
};

struct disc_track {
    u32 number;
    bool audio;
    sector_range sectors;
};

inline std::vector<disc_track> cd_tracks;  // empty while no disc is known

void cd_read_track_table(CdIo_t* disc);

const disc_track* cd_find_track(u32 number);  // null when the disc has no such track
bool cd_holds_data_sector(u32 sector);
