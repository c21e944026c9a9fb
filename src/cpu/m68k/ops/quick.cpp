// ADDQ, SUBQ and MOVEQ.
#include "cpu/m68k/opcode_table.h"
#include "cpu/m68k/ops/families.h"
#include "cpu/m68k/ops/two_operands.h"

namespace {

// Works with small constants held in the opcode itself, so no extension word is fetched for them.
// ADDQ and SUBQ choose at compile time between an address register and quick_on_data, which sets
// the flags. MOVEQ loads a whole data register.
template <typename Size, ea_mode Mode, alu_operation<Size> Operation>
int quick_on_data(m68k_instruction& in)
{
    combine_into<Size, Mode, Operation>(in, quick_value(in));
    return modify_time<Size>(Mode, by_size<Size>(4, 8));
}

// An address register changes as a whole at either size, and the condition codes stay.
template <typename Size, ea_mode Mode>
int m68k_op_addq(m68k_instruction& in)
{
    if constexpr (Mode == ea_mode::address_register) {
        address_register(in, ea_field::y) += quick_value(in);
        return by_size<Size>(4, 8);
    } else {
        return quick_on_data<Size, Mode, alu_add>(in);
    }
}

template <typename Size, ea_mode Mode>
int m68k_op_subq(m68k_instruction& in)
{
    if constexpr (Mode == ea_mode::address_register) {
        address_register(in, ea_field::y) -= quick_value(in);
        // Both sizes take 8 cycles, whereas ADDQ takes 4 for a word.
        return 8;
    } else {
        return quick_on_data<Size, Mode, alu_subtract>(in);
    }
}

int m68k_op_moveq(m68k_instruction& in)
{
    // The flags come from the byte before it is widened; its sign and zero are those of the long.
    // 0x80 loads 0xFFFFFF80.
    data_register(in, ea_field::x) = sign_extended(set_logic_flags(low_byte(in.opcode)));
    return 4;
}

}  // namespace

void m68k_assign_quick()
{
    for_each_form<ea_alterable>([]<typename Size, ea_mode Mode>(opcode_fields form) {
        assign<m68k_op_addq<Size, Mode>>("0101 qqq 0 ss eeeeee", form);
        assign<m68k_op_subq<Size, Mode>>("0101 qqq 1 ss eeeeee", form);
    });
    assign<m68k_op_moveq>("0111 xxx 0 dddddddd");
}
