// SUB, SUBA and SUBX.
#include "cpu/m68k/opcode_table.h"
#include "cpu/m68k/ops/families.h"
#include "cpu/m68k/ops/two_operands.h"

namespace {

template <typename Size, ea_mode Mode>
constexpr auto m68k_op_sub = into_data_register<Size, Mode, alu_subtract>;
template <typename Size, ea_mode Mode>
constexpr auto m68k_op_sub_to_memory = from_data_register<Size, Mode, alu_subtract>;
// The source is sign-extended before the subtraction, so a word of 0xFFFF counts as -1 and raises
// the address register by 1.
template <typename Size, ea_mode Mode>
constexpr auto m68k_op_suba = into_address_register<Size, Mode, std::minus<>>;
template <typename Size>
constexpr auto m68k_op_subx = extended_in_registers<Size, alu_subtract_extended>;
// The source register steps before the destination register does: with x equal to y and An at
// 0x1008, the longs lie at 0x1004 and 0x1000.
template <typename Size>
constexpr auto m68k_op_subx_in_memory = extended_in_memory<Size, alu_subtract_extended>;

}  // namespace

void m68k_assign_subtract()
{
    for_each_form<ea_all>([]<typename Size, ea_mode Mode>(opcode_fields form) {
        assign<m68k_op_sub<Size, Mode>>("1001 xxx 0 ss eeeeee", form);
    });
    // Register modes are left out because, with bit 8 set, modes 000 and 001 are the two SUBX
    // patterns below.
    for_each_form<ea_memory_alterable>([]<typename Size, ea_mode Mode>(opcode_fields form) {
        assign<m68k_op_sub_to_memory<Size, Mode>>("1001 xxx 1 ss eeeeee", form);
    });
    // An ss of 11 stands for no size, so SUBA can use it, and bit 8 tells word from long.
    for_each_mode<ea_all>([]<ea_mode Mode>(opcode_fields form) {
        assign<m68k_op_suba<u16, Mode>>("1001 xxx 0 11 eeeeee", form);
        assign<m68k_op_suba<u32, Mode>>("1001 xxx 1 11 eeeeee", form);
    });
    for_each_size([]<typename Size>(opcode_fields form) {
        assign<m68k_op_subx<Size>>("1001 xxx 1 ss 000 yyy", form);
        assign<m68k_op_subx_in_memory<Size>>("1001 xxx 1 ss 001 yyy", form);
    });
}
