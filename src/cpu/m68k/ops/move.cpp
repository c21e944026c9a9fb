// MOVE and MOVEA.
#include "cpu/m68k/alu.h"
#include "cpu/m68k/opcode_table.h"
#include "cpu/m68k/operands.h"
#include "cpu/m68k/ops/families.h"

namespace {

// A destination's predecrement costs nothing.
template <typename Size>
constexpr int move_time(ea_mode source, ea_mode destination)
{
    // A store to -(An) is therefore priced like one to (An), while a predecrement source keeps its
    // full time.
    return 4 + ea_time<Size>(source) +
           ea_time<Size>(destination == ea_mode::predecrement ? ea_mode::indirect : destination);
}

template <typename Size, ea_mode Source, ea_mode Destination>
int m68k_op_move(m68k_instruction& in)
{
    // The source is read completely before the destination is addressed, which keeps their
    // extension words in stream order and lets a postincrement of the source show in the
    // destination's address.
    write_operand<Size, Destination>(in, set_logic_flags(read_operand<Size, Source>(in)), ea_field::x);
    return move_time<Size>(Source, Destination);
}

template <typename Size, ea_mode Source>
int m68k_op_movea(m68k_instruction& in)
{
    // A word fills the whole register, so 0x8000 becomes 0xFFFF8000, and the condition codes stay.
    address_register(in, ea_field::x) = sign_extended(read_operand<Size, Source>(in));
    return move_time<Size>(Source, ea_mode::address_register);
}

// The destination has its register above its mode.
constexpr u32 as_destination(u32 effective_address)
{
    // Mode 5 with register 3 is 0x2B; the register goes to 0x600 and the mode to 0x140, which
    // gives 0x740.
    return bits(effective_address, 2, 0) << 9 | bits(effective_address, 5, 3) << 6;
}

// Unlike the silicon, this core also moves a byte out of an address register.
template <ea_mode Destination>
void assign_moves_to(opcode_fields destination)
{
    for_each_mode<ea_all>([destination]<ea_mode Source>(opcode_fields source) {
        // The size codes are MOVE's own: 01 is a byte, 10 a long and 11 a word.
        assign<m68k_op_move<u8, Source, Destination>>("0001 dddddd eeeeee", source | destination);
        assign<m68k_op_move<u32, Source, Destination>>("0010 dddddd eeeeee", source | destination);
        assign<m68k_op_move<u16, Source, Destination>>("0011 dddddd eeeeee", source | destination);
    });
}

}  // namespace

void m68k_assign_move()
{
    for_each_mode<ea_data_alterable>([]<ea_mode Mode>(opcode_fields form) {
        // The mask moves along with the value, so that the fixed bits still line up with the
        // destination field.
        assign_moves_to<Mode>({as_destination(form.mask), as_destination(form.value)});
    });
    // MOVEA has no byte form. Its destination mode, 001, is not data alterable and so is free of
    // MOVE.
    for_each_mode<ea_all>([]<ea_mode Mode>(opcode_fields form) {
        assign<m68k_op_movea<u32, Mode>>("0010 xxx 001 eeeeee", form);
        assign<m68k_op_movea<u16, Mode>>("0011 xxx 001 eeeeee", form);
    });
}
