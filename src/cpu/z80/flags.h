// The bits of F, and the rules by which results set them. No rule copies bits 5 and 3 from a result.
#pragma once

#include "common/types.h"

#include <array>
#include <bit>

constexpr u8 z80_carry = 0x01;
constexpr u8 z80_negative = 0x02;  // the last operation was a subtraction
constexpr u8 z80_parity = 0x04;
constexpr u8 z80_overflow = z80_parity;
constexpr u8 z80_half_carry = 0x10;
constexpr u8 z80_zero = 0x40;
constexpr u8 z80_sign = 0x80;
constexpr u8 z80_unused_flags = 0x28;

constexpr u8 z80_flag_if(bool condition, u8 flag)
{
    return condition ? flag : 0;
}

template <typename Rule>
constexpr std::array<u8, 256> z80_flags_by_byte(Rule rule)
{
    std::array<u8, 256> flags{};
    for (u32 byte = 0; byte < flags.size(); ++byte)
        flags[byte] = rule(byte);
    return flags;
}

inline constexpr auto z80_sign_zero =
    z80_flags_by_byte([](u8 result) { return (result & z80_sign) | z80_flag_if(result == 0, z80_zero); });

inline constexpr auto z80_sign_zero_parity = z80_flags_by_byte(
    [](u8 result) { return z80_sign_zero[result] | z80_flag_if(std::popcount(result) % 2 == 0, z80_parity); });

// By the carries into bits 4 to 8. There is an overflow when the last two differ.
inline constexpr auto z80_carry_flags = z80_flags_by_byte([](u8 carries) {
    return z80_flag_if(bit(carries, 0), z80_half_carry) |
           z80_flag_if(bit(carries, 3) != bit(carries, 4), z80_overflow) | z80_flag_if(bit(carries, 4), z80_carry);
});

// Of a sum or difference that still has its bit 8. Comparing it with the operands shows the carry into each bit.
constexpr u8 z80_arithmetic_flags(u32 left, u32 right, u32 result)
{
    return z80_sign_zero[low_byte(result)] | z80_carry_flags[low_byte((left ^ right ^ result) >> 4)];
}

// By the result, and without the carry.
inline constexpr auto z80_increment_flags = z80_flags_by_byte([](u8 result) {
    return z80_sign_zero[result] | z80_flag_if((result & 0x0F) == 0, z80_half_carry) |
           z80_flag_if(result == 0x80, z80_overflow);
});
inline constexpr auto z80_decrement_flags = z80_flags_by_byte([](u8 result) {
    return z80_sign_zero[result] | z80_flag_if((result & 0x0F) == 0x0F, z80_half_carry) |
           z80_flag_if(result == 0x7F, z80_overflow) | z80_negative;
});
