/*
 * Serves the machine's disc requests on top of the drive, the track table and the player. Playing
 * a track or reading a sector first goes through find_disc, which opens the disc again when it is
 * unknown or changed. A failure is reported through fail, whose text stays for cdk_error until the
 * next failure replaces it.
 */
#include "platform/cd_kit.h"

#include "platform/cd_drive.h"
#include "platform/cd_player.h"
#include "platform/cd_tracks.h"

#include <algorithm>
#include <string>

namespace {

std::string drive;  // empty while the kit is closed
const char* error_text = "";

bool fail(const char* reason)
{
    error_text = reason;
    return false;
}

void release_disc()
{
    cd_player_silence();
    cd_close_disc();
}

// The tray may have been empty or open when the drive was last looked at, or have held another disc.
bool find_disc()
{
    if (drive.empty())
        return fail("There is no drive.");
    // A disc that fails to open leaves the table empty, so the next call tries again.
    if (cd_tracks.empty() || cd_disc_was_changed()) {
        cd_player_silence();
        cd_open_disc(drive);
    }
    return !cd_tracks.empty() || fail("There is no disc in the drive.");
}

}  // namespace

bool cdk_open()
{
    cdk_close();
    drive = cd_find_drive();
    if (drive.empty())
        return fail("There is no drive, and TOVI_CDROM names no image.");
    if (cd_open_disc(drive))
        return true;
    // With no drive kept, later calls fail in find_disc at once.
    drive.clear();
    return fail("The drive or the image cannot be opened.");
}

void cdk_keep_named_image()
{
    cd_keep_image(cd_named_drive());
}

void cdk_close()
{
    cd_player_end();
    release_disc();
    drive.clear();
}

const char* cdk_error()
{
    return error_text;
}

u8 cdk_play_track(u32 track)
{
    if (!find_disc())
        return 0;
    const disc_track* const found = cd_find_track(track);
    if (found == nullptr || !found->audio)
        return fail("The disc has no such audio track.");
    cd_player_play(found->sectors);
    return 1;
}

u8 cdk_open_door()
{
    // This also empties the track table, so the next request opens the disc afresh.
    release_disc();
    return cd_eject(drive) || fail("There is no door that opens.");
}

bool cdk_read_sector(u32 sector, std::span<u8, cd_sector_size> data)
{
    std::ranges::fill(data, 0);
    if (!find_disc())
        return false;
    if (!cd_holds_data_sector(sector))
        return fail("The disc has no such data sector.");

    // Locked only now, because find_disc takes the same mutex and one thread cannot lock it twice.
    const std::lock_guard lock(cd_disc_mutex);
    if (cd_read_data_sector(sector, data))
        return true;
    std::ranges::fill(data, 0);
    return fail("The sector cannot be read.");
}
