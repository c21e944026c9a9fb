// The opcodes behind ED. The silicon's duplicates of NEG, RETN and IM are unrecognised.
#include "cpu/z80/alu.h"
#include "cpu/z80/decode.h"

namespace {

constexpr u8 carry_and_unused = z80_carry | z80_unused_flags;

// B takes no part in a port's number.
u8 port_c()
{
    return low_byte(z80.bc);
}

void op_in(z80_step& step)
{
    const u8 value = read_port(step, port_c());
    register_operand(step, upper_field(step)) = value;
    z80_set_flags(z80_sign_zero_parity[value], carry_and_unused);
}

void op_out(z80_step& step)
{
    write_port(step, port_c(), register_operand(step, upper_field(step)));
}

// Low bytes, then high bytes, which leave all flags right but Z.
template <u8 (*Operation)(u8, u8, u32)>
void op_hl_with_carry(z80_step& step)
{
    const u16 operand = pair_operand(step);
    const u8 low = Operation(low_byte(z80.hl), low_byte(operand), z80_f() & z80_carry);
    const u8 high = Operation(high_byte(z80.hl), high_byte(operand), z80_f() & z80_carry);
    z80.hl = make_word(high, low);
    if (low != 0)
        z80_f() &= ~z80_zero;
}

void op_store_pair(z80_step& step)
{
    write_word_bytewise(step, fetch_word(step), pair_operand(step));
}

void op_load_pair(z80_step& step)
{
    const u16 address = fetch_word(step);
    const u8 low = read_byte(step, address);
    pair_operand(step) = make_word(read_byte(step, address + 1), low);
}

void op_neg(z80_step&)
{
    z80_a() = z80_subtract(0, z80_a());
}

void op_retn(z80_step& step)
{
    return_from_call(step);
    z80.iff = z80.iff & z80_iff2 ? z80_iff1 | z80_iff2 : 0;
}

template <u32 Mode>
void op_im(z80_step&)
{
    z80.interrupt_mode = Mode;
    if (Mode == 1)
        z80.irq_entry = z80_irq_address;
}

u8& i_or_r(const z80_step& step)
{
    return bit(step.opcode, 3) ? z80.r : z80.i;
}

void op_store_special(z80_step& step)
{
    i_or_r(step) = z80_a();
}

void op_load_special(z80_step& step)
{
    z80_a() = i_or_r(step);
    z80_set_flags(z80_sign_zero[z80_a()] | z80_flag_if(z80.iff & z80_iff2, z80_parity), carry_and_unused);
}

// R does not count fetches. It is made up from the time that has passed, for the next instruction that reads it.
void op_load_r(z80_step& step)
{
    constexpr u32 fetch_time = 4;
    constexpr u8 counting_bits = 0x7F;
    op_load_special(step);
    const u32 time = z80.cycle_total + z80_run.r_reference - remaining_budget(step);
    z80.r = (z80.r & ~counting_bits) | (time / fetch_time & counting_bits);
    z80_run.r_reference = remaining_budget(step);
}

// RRD and RLD turn the low digit of A and the two digits of (HL).
void op_rotate_digits(z80_step& step)
{
    const bool left = bit(step.opcode, 3);
    const u8 digits = read_byte(step, step.address);
    const u8 entering = z80_a() & 0x0F;
    z80_a() = (z80_a() & 0xF0) | (left ? digits >> 4 : digits & 0x0F);
    z80_set_flags(z80_sign_zero_parity[z80_a()], carry_and_unused);
    write_byte(step, step.address, left ? digits << 4 | entering : entering << 4 | digits >> 4);
}

// Block instructions. Each of these does one byte, and tells whether the repeating form would go on.

int direction(const z80_step& step)
{
    return bit(step.opcode, 3) ? -1 : 1;
}

bool repeats(const z80_step& step)
{
    return bit(step.opcode, 4);
}

bool count_in_bc(const z80_step& step, u8 kept_flags)
{
    z80.hl += direction(step);
    z80_set_flags(z80_flag_if(--z80.bc != 0, z80_parity), kept_flags);
    return z80.bc != 0;
}

// A repetition leaves the flags alone until it is finished.
bool count_in_b(const z80_step& step)
{
    z80.hl += direction(step);
    const bool finished = --high_half(z80.bc) == 0;
    if (finished || !repeats(step))
        z80_set_flags(z80_flag_if(finished, z80_zero) | z80_negative, static_cast<u8>(~z80_zero));
    return !finished;
}

bool block_load(z80_step& step)
{
    write_byte(step, z80.de, read_byte(step, z80.hl));
    z80.de += direction(step);
    return count_in_bc(step, z80_sign | z80_zero | carry_and_unused);
}

bool block_compare(z80_step& step)
{
    const u8 value = read_byte(step, z80.hl);
    const u8 carry = z80_f() & z80_carry;
    const bool differs = z80_subtract(z80_a(), value) != 0;
    z80_set_flags(carry, static_cast<u8>(~z80_carry));
    return count_in_bc(step, static_cast<u8>(~z80_parity)) && differs;
}

bool block_in(z80_step& step)
{
    const u8 value = read_port(step, port_c());
    write_byte(step, z80.hl, value);
    return count_in_b(step);
}

bool block_out(z80_step& step)
{
    const u8 value = read_byte(step, z80.hl);
    write_port(step, port_c(), value);
    return count_in_b(step);
}

constexpr int block_time = 16;
constexpr int repetition_time = 21;

// A repetition that outlasts the budget is left to be fetched again by the next run.
template <bool (*OneByte)(z80_step&)>
void op_block(z80_step& step)
{
    while (OneByte(step) && repeats(step)) {
        if (remaining_budget(step) < repetition_time) {
            step.pc -= 2;
            charge(step, repetition_time - block_time);
            return;
        }
        charge(step, repetition_time);
    }
}

constexpr z80_row extended_page[] = {
    {"0111000x"},  // (HL) is no operand of IN and OUT
    {"01rrr000", op_in, 12},
    {"01rrr001", op_out, 12},
    {"01pp0010", op_hl_with_carry<z80_subtract>, 15},
    {"01pp1010", op_hl_with_carry<z80_add>, 15},
    {"01pp0011", op_store_pair, 20},
    {"01pp1011", op_load_pair, 20},
    {"01000100", op_neg, 8},
    {"01000101", op_retn, 14},
    {"01001101", return_from_call, 14},  // RETI
    {"01000110", op_im<0>, 8},
    {"01010110", op_im<1>, 8},
    {"01011110", op_im<2>, 8},
    {"0100s111", op_store_special, 9},
    {"01010111", op_load_special, 9},
    {"01011111", op_load_r, 9},
    {"0110d111", op_rotate_digits, 18},
    {"101rd000", op_block<block_load>, block_time},
    {"101rd001", op_block<block_compare>, block_time},
    {"101rd010", op_block<block_in>, block_time},
    {"101rd011", op_block<block_out>, block_time},
};

}  // namespace

constexpr z80_table z80_ed_table = z80_make_table<extended_page, 1>();
