// MULU and MULS.
#include "cpu/m68k/alu.h"
#include "cpu/m68k/opcode_table.h"
#include "cpu/m68k/operands.h"
#include "cpu/m68k/ops/families.h"

#include <bit>

namespace {

// The multiplier works through the source, and spends two cycles wherever it has to add or subtract.
constexpr int multiply_time(ea_mode mode, u16 additions)
{
    // A MULU source of 0x0005 has two ones, and so costs 38 + 4 cycles plus the operand's time.
    return 38 + 2 * std::popcount(additions) + ea_time<u16>(mode);
}

template <ea_mode Mode>
int m68k_op_mulu(m68k_instruction& in)
{
    const u16 source = read_operand<u16, Mode>(in);
    u32& destination = data_register(in, ea_field::x);
    // Widening comes before the product, since 0xFFFF * 0xFFFF = 0xFFFE0001 would overflow a
    // signed int.
    destination = set_logic_flags(u32{source} * low_word(destination));
    return multiply_time(Mode, source);
}

template <ea_mode Mode>
int m68k_op_muls(m68k_instruction& in)
{
    const u16 source = read_operand<u16, Mode>(in);
    u32& destination = data_register(in, ea_field::x);
    destination = set_logic_flags(sign_extended(source) * sign_extended(low_word(destination)));
    // Counts the places where a bit differs from the one below it, with a 0 below bit 0. 0xFFFF
    // has one such place, so -1 costs 40 cycles.
    return multiply_time(Mode, source ^ source << 1);
}

}  // namespace

void m68k_assign_multiply()
{
    for_each_mode<ea_data>([]<ea_mode Mode>(opcode_fields form) {
        assign<m68k_op_mulu<Mode>>("1100 xxx 0 11 eeeeee", form);
        assign<m68k_op_muls<Mode>>("1100 xxx 1 11 eeeeee", form);
    });
}
