// ABCD, SBCD and NBCD. Both digits are corrected by what the binary result was, before either correction.
#include "cpu/m68k/opcode_table.h"
#include "cpu/m68k/ops/families.h"
#include "cpu/m68k/ops/two_operands.h"

namespace {

// Adds and subtracts packed decimal bytes, two digits each, with X as the incoming carry or
// borrow. decimal_add and decimal_subtract compute in binary, correct the digits and hand the
// outcome to set_extended_flags. The shared two-operand templates fetch and store the bytes for
// ABCD and SBCD, while NBCD subtracts its one operand from 0.
constexpr int low_digit_correction = 0x06;
constexpr int high_digit_correction = 0x60;
constexpr int highest_decimal = 0x99;

constexpr int low_digit(int value)
{
    return value & 0x0F;
}

u8 decimal_add(u8 destination, u8 source)
{
    const int extend = m68k_run_state.x_flag;
    const int sum = destination + source + extend;
    // For 0x19 + 0x28 the binary sum is 0x41; the low digits make 17, so 0x06 is added and 0x47
    // comes out.
    const bool digit_carry = low_digit(destination) + low_digit(source) + extend > 9;
    // 0x99 + 0x01 gives 0x9A, which exceeds 0x99: both corrections apply, and 0x100 leaves 0x00
    // with carry.
    const bool carry = sum > highest_decimal;
    const int correction = (digit_carry ? low_digit_correction : 0) + (carry ? high_digit_correction : 0);
    return set_extended_flags<u8>(sum + correction, false, carry);
}

u8 decimal_subtract(u8 destination, u8 source)
{
    const int extend = m68k_run_state.x_flag;
    const int difference = destination - source - extend;
    const int digit = low_digit(destination) - low_digit(source) - extend;
    // For 0x42 - 0x15 the binary difference is 0x2D; 2 - 5 borrows, so 0x06 comes off and leaves
    // 0x27.
    const bool digit_borrow = digit < 0 || digit > 9;
    const bool borrow = difference < 0 || difference > highest_decimal;
    const int result = difference - (digit_borrow ? low_digit_correction : 0) - (borrow ? high_digit_correction : 0);
    // The low correction can itself pass below zero when a digit is not decimal: 0x10 - 0x0F is 1,
    // then -5, and that counts as a borrow too.
    return set_extended_flags<u8>(result, false, borrow || result < 0);
}

constexpr int register_time = 6;

constexpr auto m68k_op_abcd = extended_in_registers<u8, decimal_add, register_time>;
constexpr auto m68k_op_abcd_in_memory = extended_in_memory<u8, decimal_add>;
constexpr auto m68k_op_sbcd = extended_in_registers<u8, decimal_subtract, register_time>;
constexpr auto m68k_op_sbcd_in_memory = extended_in_memory<u8, decimal_subtract>;

template <ea_mode Mode>
int m68k_op_nbcd(m68k_instruction& in)
{
    modify_operand<u8, Mode>(in, [](u8 value) { return decimal_subtract(0, value); });
    return modify_time<u8>(Mode, register_time);
}

}  // namespace

void m68k_assign_decimal()
{
    assign<m68k_op_abcd>("1100 xxx 1 00 000 yyy");
    assign<m68k_op_abcd_in_memory>("1100 xxx 1 00 001 yyy");
    assign<m68k_op_sbcd>("1000 xxx 1 00 000 yyy");
    assign<m68k_op_sbcd_in_memory>("1000 xxx 1 00 001 yyy");
    for_each_mode<ea_data_alterable>(
        []<ea_mode Mode>(opcode_fields form) { assign<m68k_op_nbcd<Mode>>("0100 1000 00 eeeeee", form); });
}
