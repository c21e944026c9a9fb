// What the demo cartridge shows and saves.
#pragma once

#include "support/program.h"
#include "support/scratch.h"

// The leftmost column of the balloon's red silk, or -1.
inline int balloon_x(const picture& shot)
{
    // 0x22E in CRAM, or (56, 8, 8) of 63.
    const auto is_silk = [](u32 colour) { return (colour & 0xFCFCFC) == (56 << 18 | 8 << 10 | 8 << 2); };
    for (int x = 0; x < shot.width; ++x) {
        for (int y = 0; y < shot.height; ++y) {
            if (is_silk(shot.at(x, y)))
                return x;
        }
    }
    return -1;
}

inline bool shows_demo(const picture& shot)
{
    return shot.width == 320 && shot.height == 240 && balloon_x(shot) >= 0;
}

// The count lies at 0x200001, which the battery file holds in its last byte but one.
inline int flights_in(const std::filesystem::path& battery_file)
{
    const std::vector<u8> bytes = read_bytes(battery_file);
    return bytes.size() == 65536 ? bytes[65534] : -1;
}

// The bar's frame is the menus' light grey.
inline bool shows_bar(const picture& shot)
{
    const u32 grey = shot.at(100, 1);
    return grey >> 16 > 0xD0 && grey == (grey & 0xFF) * 0x010101;
}
