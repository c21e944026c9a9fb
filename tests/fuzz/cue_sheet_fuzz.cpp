// The cue sheet of a disc image and what stands in place of its file of sectors, and then the disc that they describe.
#include "fuzz/fuzz.h"
#include "support/disc_image.h"

#include <sys/stat.h>

namespace {

enum class sectors_file : u8 { whole, cut, cut_once_open, folder, pipe, kinds };

}  // namespace

void fuzz(FuzzedDataProvider& input)
{
    namespace fs = std::filesystem;
    const scratch_folder folder;
    const fs::path sheet = write_disc_image(std::vector<u8>(20 * cd_sector_size), {audio_track(5000)});
    const u32 sector = input.ConsumeIntegral<u8>();
    const u8 choice = input.ConsumeIntegral<u8>();
    const auto form = static_cast<sectors_file>(choice % static_cast<u8>(sectors_file::kinds));
    const std::uintmax_t kept = std::uintmax_t{choice} * 250;
    write_text(sheet, input.ConsumeRemainingBytesAsString());

    if (form == sectors_file::cut)
        fs::resize_file("disc.bin", kept);
    if (form == sectors_file::folder || form == sectors_file::pipe)
        fs::remove("disc.bin");
    if (form == sectors_file::folder)
        fs::create_directory("disc.bin");
    if (form == sectors_file::pipe)
        mkfifo("disc.bin", 0666);

    setenv("TOVI_CDROM", sheet.c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    cdk_open();
    if (form == sectors_file::cut_once_open)
        fs::resize_file("disc.bin", kept);
    cdk_read_sector(sector, cd_sector_buffer);
    cdk_play_track(sector);
    cdk_close();
}

// The library loses a few bytes over an entry that a sheet gives twice.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libcdio.so";
}
