// The integer names that every floor uses, and the taking apart and putting together of words.
#pragma once

#include <cstddef>
#include <cstdint>

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;
using u64 = std::uint64_t;
using s8 = std::int8_t;
using s16 = std::int16_t;
using s32 = std::int32_t;
using s64 = std::int64_t;

constexpr bool bit(u32 value, int position)
{
    return (value >> position & 1) != 0;
}

// A field as a data book names it: bits(opcode, 11, 9).
constexpr u32 bits(u32 value, int highest, int lowest)
{
    return value >> lowest & ((2U << (highest - lowest)) - 1);
}

constexpr u8 high_byte(u16 word)
{
    return static_cast<u8>(word >> 8);
}

constexpr u8 low_byte(u16 word)
{
    return static_cast<u8>(word);
}

constexpr u16 high_word(u32 value)
{
    return static_cast<u16>(value >> 16);
}

constexpr u16 low_word(u32 value)
{
    return static_cast<u16>(value);
}

constexpr u16 make_word(u8 high, u8 low)
{
    return static_cast<u16>(high << 8 | low);
}

constexpr u32 make_long(u16 high, u16 low)
{
    return u32{high} << 16 | low;
}
