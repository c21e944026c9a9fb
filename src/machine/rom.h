// The cartridge image: its file formats, its name and the names that follow from it.
#pragma once

#include "common/memories.h"

#include <array>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

inline std::filesystem::path rom_path;  // empty until there is an image
inline u32 rom_size;                    // of the file, with an interleaved one's header
inline bool rom_loaded;

// A file that has been read and found to fit. The machine knows nothing of it until it is installed.
struct rom_file {
    std::filesystem::path path;
    std::vector<u8> bytes;
    bool rom_interleaved = false;
};

// Says on standard output why it refuses a file.
std::optional<rom_file> rom_read_file(const std::filesystem::path& path);

// Fills the whole of rom_image.
void rom_install(const rom_file& file);

// The 128 KB behind a BIOS's own, where F10 puts "scd_100.bin" and from where F11 dumps "scdrom.bin".
constexpr std::span<u8> rom_second_block = std::span(rom_image).subspan(128 * kilobytes, 128 * kilobytes);
void rom_load_second_block();

// The name of a file that belongs to the cartridge; the kind is three letters.
std::filesystem::path rom_companion_path(std::string_view kind);

// From the header: the maker and date, the domestic title and the overseas title.
inline std::array<std::string, 3> rom_info{" ", " ", " "};
void rom_info_fill();
