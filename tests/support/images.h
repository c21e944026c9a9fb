// Cartridge images made by hand, in console order.
#pragma once

#include "common/types.h"

#include <vector>

inline void put_words(std::vector<u8>& image, std::size_t address, const std::vector<u16>& words)
{
    image.resize(std::max(image.size(), address + 2 * words.size()));
    for (const u16 word : words) {
        image[address++] = high_byte(word);
        image[address++] = low_byte(word);
    }
}

inline void put_long(std::vector<u8>& image, std::size_t address, u32 value)
{
    put_words(image, address, {high_word(value), low_word(value)});
}

// The code starts at 0x200, with its stack at the top of work RAM. Without any it branches to itself.
inline std::vector<u8> make_image(const std::vector<u16>& code = {0x60FE})
{
    std::vector<u8> image;
    put_long(image, 0, 0xFFFE00);
    put_long(image, 4, 0x200);
    put_words(image, 0x200, code);
    return image;
}

inline std::vector<u8> make_battery_image(u32 start = 0x200001, u32 end = 0x20FFFF)
{
    std::vector<u8> image = make_image();
    put_words(image, 0x1B0, {'R' << 8 | 'A', 0xF820, high_word(start), low_word(start), high_word(end), low_word(end)});
    return image;
}

// Behind a header of 512 bytes, each block of 16 KB has its odd bytes and then its even ones.
inline std::vector<u8> interleave(const std::vector<u8>& image)
{
    std::vector<u8> file(512 + (image.size() + 0x3FFF) / 0x4000 * 0x4000);
    for (std::size_t i = 0; i < image.size(); ++i)
        file[512 + i / 0x4000 * 0x4000 + (i % 2 == 0 ? 0x2000 : 0) + i % 0x4000 / 2] = image[i];
    return file;
}
