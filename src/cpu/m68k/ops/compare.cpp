// CMP, CMPA and CMPM.
#include "cpu/m68k/alu.h"
#include "cpu/m68k/opcode_table.h"
#include "cpu/m68k/operands.h"
#include "cpu/m68k/ops/families.h"

namespace {

// Sets the condition codes from a comparison and writes back no result. The handlers read the
// source, then pass the destination, named by the x field, to alu_compare and return the cycles
// spent. m68k_assign_compare binds them to their opcodes by size and mode.
template <typename Size, ea_mode Mode>
int m68k_op_cmp(m68k_instruction& in)
{
    const Size source = read_operand<Size, Mode>(in);
    alu_compare<Size>(data_register(in, ea_field::x), source);
    return by_size<Size>(4, 6) + ea_time<Size>(Mode);
}

template <typename Size, ea_mode Mode>
int m68k_op_cmpa(m68k_instruction& in)
{
    // A word is widened first, so the comparison covers the whole address register: 0xFFFF
    // compares as 0xFFFFFFFF.
    const u32 source = sign_extended(read_operand<Size, Mode>(in));
    alu_compare(address_register(in, ea_field::x), source);
    return 6 + ea_time<Size>(Mode);
}

template <typename Size>
int m68k_op_cmpm(m68k_instruction& in)
{
    // The source must be read in its own statement: if both fields name the same register, the
    // destination is the element after it.
    const Size source = read_operand<Size, ea_mode::postincrement>(in);
    alu_compare(read_operand<Size, ea_mode::postincrement>(in, ea_field::x), source);
    return by_size<Size>(12, 20);
}

}  // namespace

void m68k_assign_compare()
{
    for_each_form<ea_all>([]<typename Size, ea_mode Mode>(opcode_fields form) {
        assign<m68k_op_cmp<Size, Mode>>("1011 xxx 0 ss eeeeee", form);
    });
    for_each_mode<ea_all>([]<ea_mode Mode>(opcode_fields form) {
        assign<m68k_op_cmpa<u16, Mode>>("1011 xxx 0 11 eeeeee", form);
        assign<m68k_op_cmpa<u32, Mode>>("1011 xxx 1 11 eeeeee", form);
    });
    for_each_size([]<typename Size>(opcode_fields form) { assign<m68k_op_cmpm<Size>>("1011 xxx 1 ss 001 yyy", form); });
}
