#include "platform/cd_kit.h"

#include "platform/audio_device.h"
#include "platform/clock.h"
#include "platform/cue_sheet.h"

#include <cdio/cdio.h>
#include <cdio/logging.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int disc_sample_rate = 44100;
constexpr int samples_per_sector = CDIO_CD_FRAMESIZE_RAW / sizeof(stereo_sample);
constexpr s64 player_pause = clock_milliseconds(10);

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

std::string drive;  // empty while the kit is closed
const char* error_text = "";
std::vector<disc_track> tracks;

std::mutex disc_mutex;  // the player shares the disc
CdIo_t* disc;

std::atomic<sector_range> to_play;
std::jthread player;

bool fail(const char* reason)
{
    error_text = reason;
    return false;
}

std::string find_drive()
{
    if (const char* const named = std::getenv("TOVI_CDROM"); named != nullptr && *named != '\0')
        return named;
    char** const drives = cdio_get_devices(DRIVER_DEVICE);
    std::string first = drives != nullptr && drives[0] != nullptr ? drives[0] : "";
    cdio_free_device_list(drives);
    return first;
}

// An image can be cut short, and the library reports a read beyond its end as done. So no track passes the lead-out.
void read_track_table()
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
        tracks.push_back({static_cast<u32>(number), audio, {static_cast<u32>(start), static_cast<u32>(end)}});
        end = start;
    }
}

void release_disc()
{
    const std::lock_guard lock(disc_mutex);
    to_play = sector_range{};
    tracks.clear();
    cdio_destroy(disc);
    disc = nullptr;
}

bool drive_is_device()
{
    std::error_code error;
    return std::filesystem::is_block_file(drive, error);
}

// Of an image, either file may be named.
CdIo_t* open_drive_or_image()
{
    if (drive_is_device())
        return cdio_open(drive.c_str(), DRIVER_DEVICE);
    const std::filesystem::path named = drive;
    const auto sheet = named.extension() == ".bin" ? std::filesystem::path(named).replace_extension(".cue") : named;
    return cue_sheet_is_usable(sheet) ? cdio_open(sheet.c_str(), DRIVER_BINCUE) : nullptr;
}

bool open_disc()
{
    release_disc();
    const std::lock_guard lock(disc_mutex);
    disc = open_drive_or_image();
    if (disc != nullptr)
        read_track_table();
    return disc != nullptr;
}

bool disc_was_changed()
{
    const std::lock_guard lock(disc_mutex);
    return cdio_get_media_changed(disc) == 1;
}

// The tray may have been empty or open when the drive was last looked at, or have held another disc.
bool find_disc()
{
    if (drive.empty())
        return fail("There is no drive.");
    if (tracks.empty() || disc_was_changed())
        open_disc();
    return !tracks.empty() || fail("There is no disc in the drive.");
}

// A sector that cannot be read is a moment of silence.
void play_sector(audio_device& device, u32 sector)
{
    std::array<stereo_sample, samples_per_sector> samples{};
    const std::lock_guard lock(disc_mutex);
    if (disc == nullptr || cdio_read_audio_sector(disc, samples.data(), sector) != DRIVER_OP_SUCCESS)
        samples = {};
    audio_device_write(device, samples);
}

void run_player(const std::stop_token& stop)
{
    std::shared_ptr<audio_device> device = audio_device_open(disc_sample_rate);
    while (!stop.stop_requested()) {
        sector_range range = to_play;
        if (range.first == range.end || audio_device_backlog(*device) + samples_per_sector > audio_device_capacity)
            clock_sleep(player_pause);
        else if (to_play.compare_exchange_strong(range, {range.first + 1, range.end}))
            play_sector(*device, range.first);
    }
    audio_device_close(device);
}

}  // namespace

bool cdk_open()
{
    cdk_close();
    // The library's own handler prints, and ends the program at an error.
    cdio_log_set_handler([](cdio_log_level_t, const char*) {});
    drive = find_drive();
    if (drive.empty())
        return fail("There is no drive, and TOVI_CDROM names no image.");
    if (open_disc())
        return true;
    drive.clear();
    return fail("The drive or the image cannot be opened.");
}

void cdk_close()
{
    player = {};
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
    const auto found = std::ranges::find(tracks, track, &disc_track::number);
    if (found == tracks.end() || !found->audio)
        return fail("The disc has no such audio track.");
    to_play = found->sectors;
    if (!player.joinable())
        player = std::jthread(run_player);
    return 1;
}

u8 cdk_open_door()
{
    release_disc();
    return (drive_is_device() && cdio_eject_media_drive(drive.c_str()) == DRIVER_OP_SUCCESS) ||
           fail("There is no door that opens.");
}

bool cdk_read_sector(u32 sector, std::span<u8, cd_sector_size> data)
{
    std::ranges::fill(data, 0);
    if (!find_disc())
        return false;
    const auto holds_sector = [=](const disc_track& track) {
        return !track.audio && sector >= track.sectors.first && sector < track.sectors.end;
    };
    if (std::ranges::none_of(tracks, holds_sector))
        return fail("The disc has no such data sector.");

    const std::lock_guard lock(disc_mutex);
    if (cdio_read_data_sectors(disc, data.data(), sector, cd_sector_size, 1) == DRIVER_OP_SUCCESS)
        return true;
    std::ranges::fill(data, 0);
    return fail("The sector cannot be read.");
}
