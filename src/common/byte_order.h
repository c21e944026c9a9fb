// The two orders in which 16-bit words are held.
#pragma once

#include "common/types.h"

#include <bit>
#include <cstring>
#include <span>
#include <utility>

static_assert(std::endian::native == std::endian::little, "memories and save files assume a little-endian host");

// Host order: a memory that a 68000 sees holds each word as a host value, so a word access is one load and the two
// bytes of a word change places.

constexpr std::size_t host_byte_offset(std::size_t address)
{
    return address ^ 1;
}

inline u16 load_host_word(const u8* place)
{
    u16 word;
    std::memcpy(&word, place, sizeof word);
    return word;
}

inline void store_host_word(u8* place, u16 word)
{
    std::memcpy(place, &word, sizeof word);
}

// The high word lies first, so a host load finds the halves exchanged.
inline u32 load_host_long(const u8* place)
{
    u32 value;
    std::memcpy(&value, place, sizeof value);
    return std::rotl(value, 16);
}

inline void store_host_long(u8* place, u32 value)
{
    value = std::rotl(value, 16);
    std::memcpy(place, &value, sizeof value);
}

// Console order: high byte first, as in the video memories, in cartridge files and on a disc.

constexpr u16 load_console_word(const u8* place)
{
    return make_word(place[0], place[1]);
}

constexpr u32 load_console_long(const u8* place)
{
    return make_long(load_console_word(place), load_console_word(place + 2));
}

// Turns either order into the other.
constexpr void swap_word_bytes(std::span<u8> memory)
{
    for (std::size_t i = 0; i + 1 < memory.size(); i += 2)
        std::swap(memory[i], memory[i + 1]);
}
