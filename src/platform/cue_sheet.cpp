/*
 * Judges whether a cue sheet is fit for the CD library, and derives the name of its file of
 * sectors. The check goes through the sheet line by line and gives up at the first bad one,
 * passing over keywords other than FILE and TRACK. The name comes from the path alone, without a
 * look at the sheet's content.
 */
#include "platform/cue_sheet.h"

#include "platform/files.h"

#include <sstream>
#include <string>
#include <string_view>

namespace {

constexpr std::size_t longest_sheet = 0x10000;
constexpr std::size_t longest_line = 1000;  // the library would take the rest of a longer one for a new line
constexpr int most_tracks = 99;

// A missing or unreadable number ends up as 0, which never matches, since the expected numbers
// start at 1.
bool is_raw_track(std::istream& words, int expected_number)
{
    int number = 0;
    std::string mode;
    words >> number >> mode;
    return number == expected_number && number <= most_tracks &&
           (mode == "AUDIO" || mode == "MODE1/2352" || mode == "MODE2/2352");
}

}  // namespace

bool cue_sheet_is_usable(const std::filesystem::path& path)
{
    const auto bytes = file_read(path, longest_sheet);
    // A full 65536 bytes may be only the beginning of a longer file, so 65535 is the most that
    // passes.
    if (!bytes || bytes->size() == longest_sheet)
        return false;

    int files = 0;
    int tracks = 0;
    std::istringstream sheet({bytes->begin(), bytes->end()});
    for (std::string line; std::getline(sheet, line);) {
        std::istringstream words(line);
        std::string keyword;
        words >> keyword;
        if (line.size() > longest_line || line.find('\0') != std::string::npos)
            return false;
        if (keyword == "FILE")
            ++files;
        // Tracks must count up from 1 without gaps: "TRACK 03 AUDIO" as the second track is
        // refused.
        if (keyword == "TRACK" && !is_raw_track(words, ++tracks))
            return false;
    }
    return files == 1 && tracks > 0;
}

std::filesystem::path cue_sheet_data_file(const std::filesystem::path& sheet)
{
    constexpr std::size_t ending = 3;
    std::string name = sheet;
    if (name.size() <= ending)
        return {};
    const std::string_view last = std::string_view(name).substr(name.size() - ending);
    if (last != "cue" && last != "CUE")
        return {};
    name.replace(name.size() - ending, ending, last == "cue" ? "bin" : "BIN");
    return name;
}
