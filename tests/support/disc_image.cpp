/*
 * Builds the whole disc in memory, one track after the other, and writes the image and its cue
 * sheet at the end. A track's start is the image's length so far, so its lines must be made before
 * its sectors are appended.
 */
#include "support/disc_image.h"

#include "support/scratch.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr std::size_t raw_sector_size = 2352;
constexpr std::size_t data_size = 2048;
constexpr std::size_t data_offset = 16;  // behind the sync pattern and the header, which no reader here looks at
constexpr std::size_t sectors_per_second = 75;

// The cue sheet's lines for a track that begins where the image now ends.
std::string track_lines(int number, const char* mode, const std::vector<u8>& image)
{
    // An image of 352800 bytes holds 150 sectors, so the next track begins at 00:02:00.
    const std::size_t sector = image.size() / raw_sector_size;
    const std::size_t seconds = sector / sectors_per_second;
    char lines[100];
    std::snprintf(lines, sizeof lines, "  TRACK %02d %s\n    INDEX 01 %02zu:%02zu:%02zu\n", number, mode, seconds / 60,
                  seconds % 60, sector % sectors_per_second);
    return lines;
}

void append_sectors(std::vector<u8>& image, std::span<const u8> bytes, std::size_t offset, std::size_t size)
{
    for (std::size_t done = 0; done < bytes.size(); done += size) {
        const std::size_t start = image.size();
        // The new sector comes zeroed, which pads a short last piece: 3000 data bytes make two
        // sectors, the second with 952 bytes of data. Empty input adds none.
        image.resize(start + raw_sector_size);
        std::copy_n(&bytes[done], std::min(size, bytes.size() - done), &image[start + offset]);
    }
}

}  // namespace

std::filesystem::path write_disc_image(std::span<const u8> data, const std::vector<audio_track>& audio_tracks)
{
    std::vector<u8> image;
    int number = 1;
    std::string sheet = "FILE \"disc.bin\" BINARY\n" + track_lines(number, "MODE1/2352", image);
    append_sectors(image, data, data_offset, data_size);
    for (const audio_track& track : audio_tracks) {
        sheet += track_lines(++number, "AUDIO", image);
        // A sector holds 588 stereo pairs, copied in the host's byte order.
        append_sectors(image, {reinterpret_cast<const u8*>(track.data()), track.size() * sizeof(s16)}, 0,
                       raw_sector_size);
    }
    write_bytes("disc.bin", image);
    write_text("disc.cue", sheet);
    return std::filesystem::absolute("disc.cue");
}
