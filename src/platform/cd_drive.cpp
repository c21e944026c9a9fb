#include "platform/cd_drive.h"

#include "platform/cd_tracks.h"
#include "platform/cue_sheet.h"
#include "platform/files.h"

#include <cdio/logging.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

static_assert(cd_raw_sector_size == CDIO_CD_FRAMESIZE_RAW);

// The bytes of as many sectors as minutes, seconds and frames can address: no disc is larger.
constexpr off_t largest_image = off_t{100} * 60 * 75 * cd_raw_sector_size;

CdIo_t* disc;
int image_file = -1;  // an image's file of sectors, held open beside the library's own

// The library opens the file of sectors by the sheet's name. It would wait for ever on a pipe, and takes a folder for a
// disc of blank sectors; so the file is looked over first, and opened here without a wait.
int open_image_file(const std::filesystem::path& sheet)
{
    const std::filesystem::path file = cue_sheet_data_file(sheet);
    std::error_code error;
    if (file.empty() || !std::filesystem::is_regular_file(file, error))
        return -1;
    const int descriptor = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat status {};
    if (descriptor >= 0 && fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) &&
        status.st_size >= static_cast<off_t>(cd_raw_sector_size) && status.st_size <= largest_image)
        return descriptor;
    if (descriptor >= 0)
        close(descriptor);
    return -1;
}

void close_image_file()
{
    if (image_file >= 0)
        close(image_file);
    image_file = -1;
}

// The library reports a sector that the file no longer holds whole as read, and gives zeros for what is missing.
bool image_holds(u32 sector)
{
    struct stat status {};
    return image_file < 0 || (fstat(image_file, &status) == 0 &&
                              static_cast<u64>(status.st_size) >= (u64{sector} + 1) * cd_raw_sector_size);
}

// Of an image, either file may be named.
std::filesystem::path sheet_of(const std::string& image)
{
    const std::filesystem::path named = image;
    return named.extension() == ".bin" ? std::filesystem::path(named).replace_extension(".cue") : named;
}

CdIo_t* open_drive_or_image(const std::string& drive)
{
    if (cd_is_device(drive))
        return cdio_open(drive.c_str(), DRIVER_DEVICE);
    const std::filesystem::path sheet = sheet_of(drive);
    if (!cue_sheet_is_usable(sheet))
        return nullptr;
    cd_keep_image(drive);
    image_file = open_image_file(sheet);
    return image_file >= 0 ? cdio_open(sheet.c_str(), DRIVER_BINCUE) : nullptr;
}

}  // namespace

std::string cd_named_drive()
{
    const char* const named = std::getenv("TOVI_CDROM");
    return named != nullptr ? named : "";
}

std::string cd_find_drive()
{
    // The library's own handler prints, and ends the program at an error.
    cdio_log_set_handler([](cdio_log_level_t, const char*) {});
    if (std::string named = cd_named_drive(); !named.empty())
        return named;
    char** const drives = cdio_get_devices(DRIVER_DEVICE);
    std::string first = drives != nullptr && drives[0] != nullptr ? drives[0] : "";
    cdio_free_device_list(drives);
    return first;
}

void cd_keep_image(const std::string& drive)
{
    const bool image = !drive.empty() && !cd_is_device(drive);
    const std::filesystem::path sheet = image ? sheet_of(drive) : std::filesystem::path();
    file_keep(kept_file::disc_sheet, sheet);
    file_keep(kept_file::disc_data, image ? cue_sheet_data_file(sheet) : std::filesystem::path());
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
    if (disc == nullptr) {
        close_image_file();
        return false;
    }
    cd_read_track_table(disc);
    return true;
}

void cd_close_disc()
{
    const std::lock_guard lock(cd_disc_mutex);
    cd_tracks.clear();
    cdio_destroy(disc);
    disc = nullptr;
    close_image_file();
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
    return disc != nullptr && image_holds(sector) &&
           cdio_read_data_sectors(disc, data.data(), sector, cd_sector_size, 1) == DRIVER_OP_SUCCESS;
}

bool cd_read_audio_sector(u32 sector, std::span<stereo_sample, cd_samples_per_sector> samples)
{
    return disc != nullptr && image_holds(sector) &&
           cdio_read_audio_sector(disc, samples.data(), sector) == DRIVER_OP_SUCCESS;
}
