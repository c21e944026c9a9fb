#include "platform/cd_drive.h"

#include "platform/cd_tracks.h"
#include "platform/cue_sheet.h"

#include <cdio/logging.h>

#include <cstdlib>
#include <filesystem>

namespace {

static_assert(cd_raw_sector_size == CDIO_CD_FRAMESIZE_RAW);

CdIo_t* disc;

CdIo_t* open_drive_or_image(const std::string& drive)
{
    if (cd_is_device(drive))
        return cdio_open(drive.c_str(), DRIVER_DEVICE);
    const std::filesystem::path named = drive;
    const auto sheet = named.extension() == ".bin" ? std::filesystem::path(named).replace_extension(".cue") : named;
    return cue_sheet_is_usable(sheet) ? cdio_open(sheet.c_str(), DRIVER_BINCUE) : nullptr;
}

}  // namespace

std::string cd_find_drive()
{
    // The library's own handler prints, and ends the program at an error.
    cdio_log_set_handler([](cdio_log_level_t, const char*) {});
    if (const char* const named = std::getenv("TOVI_CDROM"); named != nullptr && *named != '\0')
        return named;
    char** const drives = cdio_get_devices(DRIVER_DEVICE);
    std::string first = drives != nullptr && drives[0] != nullptr ? drives[0] : "";
    cdio_free_device_list(drives);
    return first;
}

bool cd_is_device(const std::string& drive)
{
    std::error_code error;
    return std::filesystem::is_block_file(drive, error);
}

bool cd_open_disc(const std::string& drive)
{
    cd_close_disc();
    const std::lock_guard lock(cd_disc_mutex);
    disc = open_drive_or_image(drive);
    if (disc != nullptr)
        cd_read_track_table(disc);
    return disc != nullptr;
}

void cd_close_disc()
{
    const std::lock_guard lock(cd_disc_mutex);
    cd_tracks.clear();
    cdio_destroy(disc);
    disc = nullptr;
}

bool cd_disc_was_changed()
{
    const std::lock_guard lock(cd_disc_mutex);
    return cdio_get_media_changed(disc) == 1;
}

bool cd_eject(const std::string& drive)
{
    return cd_is_device(drive) && cdio_eject_media_drive(drive.c_str()) == DRIVER_OP_SUCCESS;
}

bool cd_read_data_sector(u32 sector, std::span<u8, cd_sector_size> data)
{
    return disc != nullptr && cdio_read_data_sectors(disc, data.data(), sector, cd_sector_size, 1) == DRIVER_OP_SUCCESS;
}

bool cd_read_audio_sector(u32 sector, std::span<stereo_sample, cd_samples_per_sector> samples)
{
    return disc != nullptr && cdio_read_audio_sector(disc, samples.data(), sector) == DRIVER_OP_SUCCESS;
}
