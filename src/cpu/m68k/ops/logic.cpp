// OR, AND and EOR, and EXG, which lies among the opcodes of AND.
#include "cpu/m68k/opcode_table.h"
#include "cpu/m68k/ops/families.h"
#include "cpu/m68k/ops/two_operands.h"

namespace {

// Binds the bitwise operations between a data register and an operand, and the exchange of two
// registers. The arithmetic comes from the shared two-operand templates, which either load the
// result into the register or store it at the operand.
template <typename Size, ea_mode Mode>
constexpr auto m68k_op_or = into_data_register<Size, Mode, alu_or>;
template <typename Size, ea_mode Mode>
constexpr auto m68k_op_or_to_memory = from_data_register<Size, Mode, alu_or>;
template <typename Size, ea_mode Mode>
constexpr auto m68k_op_and = into_data_register<Size, Mode, alu_and>;
template <typename Size, ea_mode Mode>
constexpr auto m68k_op_and_to_memory = from_data_register<Size, Mode, alu_and>;
template <typename Size, ea_mode Mode>
constexpr auto m68k_op_eor = from_data_register<Size, Mode, alu_eor>;

// The register accessors are parameters, so one body serves the three pairings. Whole 32-bit
// registers change places, and no condition code is touched.
template <auto RegisterX, auto RegisterY>
int m68k_op_exg(m68k_instruction& in)
{
    std::swap(RegisterX(in, ea_field::x), RegisterY(in, ea_field::y));
    return 6;
}

}  // namespace

void m68k_assign_logic()
{
    for_each_form<ea_data>([]<typename Size, ea_mode Mode>(opcode_fields form) {
        assign<m68k_op_or<Size, Mode>>("1000 xxx 0 ss eeeeee", form);
        assign<m68k_op_and<Size, Mode>>("1100 xxx 0 ss eeeeee", form);
    });
    // Register modes are left out here: in this direction their opcodes belong to SBCD, ABCD and
    // EXG.
    for_each_form<ea_memory_alterable>([]<typename Size, ea_mode Mode>(opcode_fields form) {
        assign<m68k_op_or_to_memory<Size, Mode>>("1000 xxx 1 ss eeeeee", form);
        assign<m68k_op_and_to_memory<Size, Mode>>("1100 xxx 1 ss eeeeee", form);
    });
    // EOR has no form that loads a data register from an operand, so a register destination is
    // bound here. Address register mode is CMPM's.
    for_each_form<ea_data_alterable>([]<typename Size, ea_mode Mode>(opcode_fields form) {
        assign<m68k_op_eor<Size, Mode>>("1011 xxx 1 ss eeeeee", form);
    });
    assign<m68k_op_exg<data_register, data_register>>("1100 xxx 1 01 000 yyy");
    assign<m68k_op_exg<address_register, address_register>>("1100 xxx 1 01 001 yyy");
    assign<m68k_op_exg<data_register, address_register>>("1100 xxx 1 10 001 yyy");
}
