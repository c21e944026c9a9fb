// The operations on bytes that more than one page of opcodes has.
#pragma once

#include "cpu/z80/step.h"

inline u8 z80_add(u8 left, u8 right, u32 carry = 0)
{
    const u32 sum = left + right + carry;
    z80_f() = z80_arithmetic_flags(left, right, sum);
    return static_cast<u8>(sum);
}

inline u8 z80_subtract(u8 left, u8 right, u32 borrow = 0)
{
    const u32 difference = left - right - borrow;
    z80_f() = z80_arithmetic_flags(left, right, difference) | z80_negative;
    return static_cast<u8>(difference);
}

// In the order of bits 5-3 of their opcodes.
enum z80_shift_kind : u32 { z80_rlc, z80_rrc, z80_rl, z80_rr, z80_sla, z80_sra, z80_sll, z80_srl };

struct z80_shifted {
    u8 value;
    u8 carry;
};

// SLL comes out as SLA does: its bit 0 is set only after the flags have been taken.
inline z80_shifted z80_shift(u32 kind, u8 value)
{
    const auto left = [value](u8 entering) { return z80_shifted{low_byte(value << 1 | entering), bit(value, 7)}; };
    const auto right = [value](u8 entering) {
        return z80_shifted{low_byte(entering << 7 | value >> 1), bit(value, 0)};
    };
    switch (kind) {
    case z80_rlc: return left(bit(value, 7));
    case z80_rrc: return right(bit(value, 0));
    case z80_rl: return left(z80_f() & z80_carry);
    case z80_rr: return right(z80_f() & z80_carry);
    case z80_sra: return right(bit(value, 7));
    case z80_srl: return right(0);
    default: return left(0);
    }
}
