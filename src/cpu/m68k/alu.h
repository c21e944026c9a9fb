// The operations that several instruction families share. Each gives its result and sets the condition codes.
#pragma once

#include "cpu/m68k/sizes.h"
#include "cpu/m68k/status.h"

template <typename Size>
using alu_operation = Size (*)(Size destination, Size source);

// Keeps the sign-extended result in place of separate N and Z flags. X is left alone, so
// operations that change it do so themselves.
template <typename Size>
Size set_result_flags(Size result, bool overflow, bool carry)
{
    m68k_run_state.last_result = as_signed(result);
    m68k_run_state.overflow = overflow;
    m68k_run_state.carry = carry;
    return result;
}

template <typename Size>
Size set_logic_flags(Size result)
{
    return set_result_flags(result, false, false);
}

// Z is never set, only cleared, so that at the end of a chain it speaks of the whole number.
template <typename Size>
Size set_extended_flags(Size result, bool overflow, bool carry)
{
    // The old Z is read before it is replaced: if the low part of a chain gave 5, a high part of 0
    // leaves Z clear.
    m68k_set_negative_and_zero(as_signed(result) < 0, m68k_zero() && result == 0);
    m68k_run_state.overflow = overflow;
    m68k_run_state.x_flag = m68k_run_state.carry = carry;
    return result;
}

template <typename Size>
Size alu_or(Size destination, Size source)
{
    return set_logic_flags<Size>(destination | source);
}

template <typename Size>
Size alu_and(Size destination, Size source)
{
    return set_logic_flags<Size>(destination & source);
}

template <typename Size>
Size alu_eor(Size destination, Size source)
{
    return set_logic_flags<Size>(destination ^ source);
}

template <typename Size>
Size alu_add(Size destination, Size source)
{
    // The sum in 64 bits cannot overflow, so a difference after narrowing is the overflow: bytes
    // 0x7F + 0x01 make 128, which narrows to -128.
    const s64 exact = s64{as_signed(destination)} + as_signed(source);
    const auto sum = static_cast<Size>(exact);
    // A sum that wrapped is smaller than either operand: 0xFF + 0x02 gives 0x01.
    m68k_run_state.x_flag = sum < source;
    return set_result_flags(sum, as_signed(sum) != exact, m68k_run_state.x_flag);
}

template <typename Size>
Size alu_compare(Size destination, Size source)
{
    const s64 exact = s64{as_signed(destination)} - as_signed(source);
    const auto difference = static_cast<Size>(exact);
    return set_result_flags(difference, as_signed(difference) != exact, destination < source);
}

template <typename Size>
Size alu_subtract(Size destination, Size source)
{
    // Only X is added to a comparison, which sets the other flags and gives the difference.
    m68k_run_state.x_flag = destination < source;
    return alu_compare(destination, source);
}

template <typename Size>
Size alu_add_extended(Size destination, Size source)
{
    // Comparing the sum with the source would miss a carry here: 0xFF + 0xFF + 1 narrows to 0xFF.
    // The wide sum, 0x1FF, keeps it above the operand's width.
    const u64 sum = u64{destination} + source + m68k_run_state.x_flag;
    const bool overflow = as_signed<Size>((destination ^ sum) & (source ^ sum)) < 0;
    return set_extended_flags<Size>(sum, overflow, sum >> width_of<Size> != 0);
}

template <typename Size>
Size alu_subtract_extended(Size destination, Size source)
{
    // A borrow wraps the wide difference and fills its upper bits, so the shift below finds them.
    // Overflow needs operands of unlike sign and a result whose sign is not the destination's.
    const u64 difference = u64{destination} - source - m68k_run_state.x_flag;
    const bool overflow = as_signed<Size>((destination ^ source) & (destination ^ difference)) < 0;
    return set_extended_flags<Size>(difference, overflow, difference >> width_of<Size> != 0);
}
