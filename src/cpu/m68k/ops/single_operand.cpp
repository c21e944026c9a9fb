// NEGX, CLR, NEG, NOT, TST, TAS, EXT and SWAP.
#include "cpu/m68k/alu.h"
#include "cpu/m68k/opcode_table.h"
#include "cpu/m68k/operands.h"
#include "cpu/m68k/ops/families.h"

#include <bit>

namespace {

// Rewrites or tests one operand in place. NEGX, NEG and NOT share from_constant, which runs a
// two-operand ALU function with a constant on the left. The others pass their result through
// set_logic_flags, so that the flags are set on the way to the store. Registers and memory differ
// in time, which the handlers choose by mode and size.
template <typename Size, ea_mode Mode, alu_operation<Size> Operation, u32 Constant>
int from_constant(m68k_instruction& in)
{
    // The constant is the left operand, so subtraction gives 0 - value, and exclusive or with all
    // ones inverts. The cast cuts ~0U down to the operand's size.
    modify_operand<Size, Mode>(in, [](Size value) { return Operation(static_cast<Size>(Constant), value); });
    return modify_time<Size>(Mode, by_size<Size>(4, 6));
}

template <typename Size, ea_mode Mode>
constexpr auto m68k_op_negx = from_constant<Size, Mode, alu_subtract_extended, 0>;
template <typename Size, ea_mode Mode>
constexpr auto m68k_op_neg = from_constant<Size, Mode, alu_subtract, 0>;
template <typename Size, ea_mode Mode>
constexpr auto m68k_op_not = from_constant<Size, Mode, alu_eor, ~0U>;

// The silicon reads the operand first, takes two cycles more on a byte or word in memory, and two less on a long
// register.
template <typename Size, ea_mode Mode>
int m68k_op_clr(m68k_instruction& in)
{
    // The operand is written without being read, so a bus handler sees a single access.
    write_operand<Size, Mode>(in, set_logic_flags<Size>(0));
    return Mode == ea_mode::data_register ? by_size<Size>(4, 8) : by_size<Size>(6, 12) + ea_time<Size>(Mode);
}

template <typename Size, ea_mode Mode>
int m68k_op_tst(m68k_instruction& in)
{
    set_logic_flags(read_operand<Size, Mode>(in));
    return 4 + ea_time<Size>(Mode);
}

template <ea_mode Mode>
int m68k_op_tas(m68k_instruction& in)
{
    // The flags describe the byte as it was before bit 7 is set: 0x00 sets Z and is stored as
    // 0x80.
    modify_operand<u8, Mode>(in, [](u8 value) { return set_logic_flags(value) | 0x80; });
    return Mode == ea_mode::data_register ? 4 : 14 + ea_time<u8>(Mode);
}

template <typename Size, typename Half>
int m68k_op_ext(m68k_instruction& in)
{
    // Taking a Half as parameter drops the upper part of the operand before it is widened. EXT.W
    // turns 0x1280 into 0xFF80, with the flags of the full result.
    modify_operand<Size, ea_mode::data_register>(in,
                                                 [](Half half) { return set_logic_flags<Size>(sign_extended(half)); });
    return 4;
}

int m68k_op_swap(m68k_instruction& in)
{
    // Turning a long by 16 exchanges its halves. The flags cover all 32 bits, so N is the old bit
    // 15.
    modify_operand<u32, ea_mode::data_register>(in, [](u32 value) { return set_logic_flags(std::rotl(value, 16)); });
    return 4;
}

}  // namespace

void m68k_assign_single_operand()
{
    for_each_form<ea_data_alterable>([]<typename Size, ea_mode Mode>(opcode_fields form) {
        assign<m68k_op_negx<Size, Mode>>("0100 0000 ss eeeeee", form);
        assign<m68k_op_clr<Size, Mode>>("0100 0010 ss eeeeee", form);
        assign<m68k_op_neg<Size, Mode>>("0100 0100 ss eeeeee", form);
        assign<m68k_op_not<Size, Mode>>("0100 0110 ss eeeeee", form);
        assign<m68k_op_tst<Size, Mode>>("0100 1010 ss eeeeee", form);
    });
    // TAS uses the size code 11 of TST's opcodes, which stands for none of the three sizes.
    for_each_mode<ea_data_alterable>(
        []<ea_mode Mode>(opcode_fields form) { assign<m68k_op_tas<Mode>>("0100 1010 11 eeeeee", form); });
    // These share their upper bits with PEA and MOVEM, and are told apart by the data register
    // mode, 000.
    assign<m68k_op_swap>("0100 1000 01 000 yyy");
    assign<m68k_op_ext<u16, u8>>("0100 1000 10 000 yyy");
    assign<m68k_op_ext<u32, u16>>("0100 1000 11 000 yyy");
}
