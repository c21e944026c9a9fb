// The cue sheet of a disc image, and then the disc that it describes.
#include "fuzz/fuzz.h"
#include "support/disc_image.h"

void fuzz(FuzzedDataProvider& input)
{
    const scratch_folder folder;
    const std::filesystem::path sheet = write_disc_image(std::vector<u8>(20 * cd_sector_size), {audio_track(5000)});
    const u32 sector = input.ConsumeIntegral<u8>();
    write_text(sheet, input.ConsumeRemainingBytesAsString());

    setenv("TOVI_CDROM", sheet.c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    cdk_open();
    cdk_read_sector(sector, cd_sector_buffer);
    cdk_play_track(sector);
    cdk_close();
}

// The library loses a few bytes over an entry that a sheet gives twice.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libcdio.so";
}
