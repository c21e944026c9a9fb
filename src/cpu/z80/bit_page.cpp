// The opcodes behind CB, DD CB d and FD CB d: shifts, rotates and single bits.
#include "cpu/z80/alu.h"
#include "cpu/z80/decode.h"

namespace {

void op_shift(z80_step& step)
{
    const u32 kind = upper_field(step);
    const auto [value, carry] = z80_shift(kind, read_operand(step, lower_field(step)));
    // The old carry has already gone into RL and RR, so F can be overwritten now.
    z80_f() = z80_sign_zero_parity[value] | carry;
    // SLL of 0x80 takes its flags from 0x00 but stores 0x01.
    write_operand(step, lower_field(step), kind == z80_sll ? value | 1 : value);
}

u8 selected_bit(const z80_step& step)
{
    return 1 << upper_field(step);
}

void op_bit(z80_step& step)
{
    const u8 tested = read_operand(step, lower_field(step)) & selected_bit(step);
    // The masked bit keeps its place, so only a test of bit 7 can set the sign flag. Carry and the
    // unused flags are kept.
    z80_set_flags(z80_sign_zero[tested] | z80_half_carry, z80_carry | z80_unused_flags);
}

void op_res_set(z80_step& step)
{
    const u8 value = read_operand(step, lower_field(step));
    const u8 mask = selected_bit(step);
    // Opcode 0xCE has bit 6 set and a bit number of 1, so it sets 0x02 in the operand, while 0x8E
    // clears it.
    write_operand(step, lower_field(step), bit(step.opcode, 6) ? value | mask : value & ~mask);
}

template <void (*Routine)(z80_step&)>
void indexed(z80_step& step)
{
    // z80_handle starts a step with HL as its address, so this must be replaced before the routine
    // reads its operand.
    step.address = z80_run.indexed_address;
    Routine(step);
}

// clang-format off
constexpr z80_row bit_page[] = {
    {"00kkk110", op_shift, 15},
    {"00kkkrrr", op_shift, 8},
    {"01bbb110", op_bit, 12},
    {"01bbbrrr", op_bit, 8},
    {"1sbbb110", op_res_set, 15},
    {"1sbbbrrr", op_res_set, 8},
};
// clang-format on

constexpr z80_row indexed_bit_page[] = {
    {"00110110"},  // SLL has no such form
    {"00kkk110", indexed<op_shift>, 23},
    {"01bbb110", indexed<op_bit>, 20},
    {"1sbbb110", indexed<op_res_set>, 23},
};

}  // namespace

constexpr z80_table z80_cb_table = z80_make_table<bit_page, 1>();
// Three bytes precede the opcode, so an unrecognised one at 0x103 puts the PC back to 0x100.
constexpr z80_table z80_xycb_table = z80_make_table<indexed_bit_page, 3>();
