#include "platform/cd_tracks.h"

#include <algorithm>

// An image can be cut short, and the library reports a read beyond its end as done. So no track passes the lead-out.
void cd_read_track_table(CdIo_t* disc)
{
    const int first = cdio_get_first_track_num(disc);
    const int count = cdio_get_num_tracks(disc);
    if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK)
        return;
    lsn_t end = cdio_get_track_lsn(disc, CDIO_CDROM_LEADOUT_TRACK);
    for (int number = first + count - 1; number >= first; --number) {
        const lsn_t start = cdio_get_track_lsn(disc, number);
        if (start < 0 || start >= end)
            continue;
        const bool audio = cdio_get_track_format(disc, number) == TRACK_FORMAT_AUDIO;
        cd_tracks.push_back({static_cast<u32>(number), audio, {static_cast<u32>(start), static_cast<u32>(end)}});
        end = start;
    }
}

const disc_track* cd_find_track(u32 number)
{
    const auto found = std::ranges::find(cd_tracks, number, &disc_track::number);
    return found == cd_tracks.end() ? nullptr : &*found;
}

bool cd_holds_data_sector(u32 sector)
{
    return std::ranges::any_of(cd_tracks, [=](const disc_track& track) {
        return !track.audio && sector >= track.sectors.first && sector < track.sectors.end;
    });
}
