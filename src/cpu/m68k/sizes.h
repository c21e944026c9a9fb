// The three operand sizes, which templates take as the types u8, u16 and u32.
#pragma once

#include "common/types.h"

#include <bit>
#include <cstring>
#include <type_traits>

template <typename Size>
constexpr int width_of = 8 * sizeof(Size);

template <typename Size>
constexpr bool is_byte = sizeof(Size) == 1;

template <typename Size>
constexpr bool is_long = sizeof(Size) == 4;

template <typename Size>
constexpr int by_size(int byte_or_word, int long_word)
{
    return is_long<Size> ? long_word : byte_or_word;
}

template <typename Size>
constexpr std::make_signed_t<Size> as_signed(Size value)
{
    return static_cast<std::make_signed_t<Size>>(value);
}

template <typename Size>
constexpr u32 sign_extended(Size value)
{
    return static_cast<u32>(as_signed(value));
}

// A byte or a word replaces only the low end of a data register.
template <typename Size>
void set_low_part(u32& data_register, Size value)
{
    static_assert(std::endian::native == std::endian::little);
    std::memcpy(&data_register, &value, sizeof value);
}
