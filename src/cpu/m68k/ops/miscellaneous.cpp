// The moves of the status register, LEA, PEA and CHK.
#include "cpu/m68k/alu.h"
#include "cpu/m68k/exceptions.h"
#include "cpu/m68k/opcode_table.h"
#include "cpu/m68k/operands.h"
#include "cpu/m68k/ops/families.h"

namespace {

// Moves the status register to and from operands, computes addresses, and checks a register
// against a bound. The handlers return their cycles, and CHK may raise an exception on the way.
// m68k_assign_miscellaneous binds them, with MOVE to SR alone behind privileged.
template <ea_mode Mode>
int m68k_op_move_from_sr(m68k_instruction& in)
{
    write_operand<u16, Mode>(in, m68k_pack_sr());
    return modify_time<u16>(Mode, 6);
}

template <ea_mode Mode, void (*SetStatus)(u16)>
int move_to_status(m68k_instruction& in)
{
    SetStatus(read_operand<u16, Mode>(in));
    return 12 + ea_time<u16>(Mode);
}

template <ea_mode Mode>
constexpr auto m68k_op_move_to_ccr = move_to_status<Mode, m68k_set_ccr>;
template <ea_mode Mode>
constexpr auto m68k_op_move_to_sr = move_to_status<Mode, m68k_set_sr>;

constexpr int lea_time(ea_mode mode)
{
    // No operand is transferred, so the time of a word operand stands in for the address
    // calculation, with 2 cycles more for an indexed mode.
    return ea_time<u16>(mode) + (ea_in(ea_indexing, mode) ? 2 : 0);
}

template <ea_mode Mode>
int m68k_op_lea(m68k_instruction& in)
{
    address_register(in, ea_field::x) = ea_address<u32, Mode>(in);
    return lea_time(Mode);
}

template <ea_mode Mode>
int m68k_op_pea(m68k_instruction& in)
{
    // The address is worked out before the push moves A7, so an address based on A7 uses the old
    // value.
    push(in, ea_address<u32, Mode>(in));
    return 8 + lea_time(Mode);
}

template <ea_mode Mode>
int m68k_op_chk(m68k_instruction& in)
{
    const s16 bound = as_signed(read_operand<u16, Mode>(in));
    const s16 value = as_signed(low_word(data_register(in, ea_field::x)));
    // N tells the two failures apart. With a bound of 10, -1 traps with N set, 11 traps with N
    // clear, and 10 passes. The flags are set before the exception, so the SR it saves contains
    // them.
    m68k_set_negative_and_zero(value < 0, false);
    m68k_run_state.overflow = m68k_run_state.carry = false;
    if (value >= 0 && value <= bound)
        return 10 + ea_time<u16>(Mode);
    take_exception(in, m68k_vector_chk);
    return 40 + ea_time<u16>(Mode);
}

}  // namespace

void m68k_assign_miscellaneous()
{
    for_each_mode<ea_data_alterable>(
        []<ea_mode Mode>(opcode_fields form) { assign<m68k_op_move_from_sr<Mode>>("0100 0000 11 eeeeee", form); });
    for_each_mode<ea_data>([]<ea_mode Mode>(opcode_fields form) {
        assign<m68k_op_move_to_ccr<Mode>>("0100 0100 11 eeeeee", form);
        assign<privileged<m68k_op_move_to_sr<Mode>>>("0100 0110 11 eeeeee", form);
        assign<m68k_op_chk<Mode>>("0100 xxx1 10 eeeeee", form);
    });
    for_each_mode<ea_control>([]<ea_mode Mode>(opcode_fields form) {
        assign<m68k_op_lea<Mode>>("0100 xxx1 11 eeeeee", form);
        // SWAP lies at the data register mode of these opcodes, which is not a control mode.
        assign<m68k_op_pea<Mode>>("0100 1000 01 eeeeee", form);
    });
}
