// The player of audio tracks: a thread that hands the disc's sectors to a sound device of its own, one at a time.
#pragma once

#include "platform/cd_tracks.h"

// Whatever played before stops. The thread starts at the first call.
void cd_player_play(sector_range sectors);
void cd_player_silence();
void cd_player_end();  // ends the thread
