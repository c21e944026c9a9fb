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

// Filled by cd_open_disc, which the kit calls at its start and again when the disc has changed, and emptied by
// cd_close_disc. Only the machine's thread reads or changes it, through the kit's calls: the player's thread is handed
// the sectors of a track, never the table, so no lock guards it.
inline std::vector<disc_track> cd_tracks;  // empty while no disc is known

void cd_read_track_table(CdIo_t* disc);

const disc_track* cd_find_track(u32 number);  // null when the disc has no such track
bool cd_holds_data_sector(u32 sector);
