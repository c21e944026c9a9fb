// The opcodes without a prefix, and those behind DD and FD, which are the same with IX or IY for HL.
#include "cpu/z80/alu.h"
#include "cpu/z80/decode.h"

namespace {

// What a condition that is met adds to the time.
constexpr int relative_jump_time = 5;
constexpr int return_time = 6;
// A conditional call that is taken comes to 10 + 7 = 17, the same as op_call. A conditional return
// comes to 5 + 6 = 11.
constexpr int call_time = 7;

// Loads and exchanges.

void op_nop(z80_step&)
{
}

void op_ld(z80_step& step)
{
    write_operand(step, upper_field(step), read_operand(step, lower_field(step)));
}

void op_ld_immediate(z80_step& step)
{
    // Behind a displacement this still finds its operand: displaced has already fetched the byte
    // d, so the program counter stands at the immediate.
    write_operand(step, upper_field(step), fetch_byte(step));
}

// (BC), (DE) or (nn).
u16 accumulator_address(z80_step& step)
{
    // Bit 5 is clear in 0x02 and 0x12, whose bits 5-4 name BC and DE. It is set in 0x32 and 0x3A,
    // which carry an address.
    return bit(step.opcode, 5) ? fetch_word(step) : pair_operand(step);
}

void op_load_a(z80_step& step)
{
    z80_a() = read_byte(step, accumulator_address(step));
}

void op_store_a(z80_step& step)
{
    write_byte(step, accumulator_address(step), z80_a());
}

void op_ld_pair_immediate(z80_step& step)
{
    pair_operand(step) = fetch_word(step);
}

void op_load_hl(z80_step& step)
{
    *step.hl = read_word(step, fetch_word(step));
}

void op_store_hl(z80_step& step)
{
    write_word(step, fetch_word(step), *step.hl);
}

void op_store_index(z80_step& step)
{
    // Each byte is checked against the maps by itself, the low one first, unlike the single word
    // access of op_store_hl.
    write_word_bytewise(step, fetch_word(step), *step.hl);
}

void op_ld_sp_hl(z80_step& step)
{
    z80.sp = *step.hl;
}

void op_push(z80_step& step)
{
    z80.sp -= 2;
    // SP has to move first, as the word goes to its new place. The second argument puts AF where
    // other opcodes have SP.
    write_word(step, z80.sp, pair_operand(step, z80.af));
}

void op_pop(z80_step& step)
{
    pair_operand(step, z80.af) = read_word(step, z80.sp);
    z80.sp += 2;
}

void op_ex_af(z80_step&)
{
    std::swap(z80.af, z80.other_af);
}

void op_exx(z80_step&)
{
    std::swap(z80.bc, z80.other_bc);
    std::swap(z80.de, z80.other_de);
    std::swap(z80.hl, z80.other_hl);
}

void op_ex_de_hl(z80_step&)
{
    // This names z80.hl and not step.hl, as index_page has no row for the exchange.
    std::swap(z80.de, z80.hl);
}

void op_ex_stack(z80_step& step)
{
    // The inner load is done before HL is replaced, and the exchange gives back the old HL to be
    // stored at the same address. SP does not move.
    z80_store_word(step.space, z80.sp, std::exchange(*step.hl, z80_load_word(step.space, z80.sp)));
}

void op_in(z80_step& step)
{
    z80_a() = read_port(step, fetch_byte(step));
}

void op_out(z80_step& step)
{
    write_port(step, fetch_byte(step), z80_a());
}

// Arithmetic and logic.

void set_logic_result(u8 result, u8 half_carry = 0)
{
    z80_a() = result;
    // F is written whole, so C and N come out clear. A result of 0 gives 0x44, zero and even
    // parity.
    z80_f() = z80_sign_zero_parity[result] | half_carry;
}

void operate_on_a(const z80_step& step, u8 operand)
{
    // The order is that of bits 5-3 of the opcode, so it must not change: 0xC6 has 0 there and
    // adds, 0xFE has 7 and compares.
    enum { alu_add, alu_adc, alu_sub, alu_sbc, alu_and, alu_xor, alu_or, alu_cp };
    u8& a = z80_a();
    switch (upper_field(step)) {
    case alu_add: a = z80_add(a, operand); break;
    // The carry is bit 0 of F, so the masked value is the 0 or 1 to be added.
    case alu_adc: a = z80_add(a, operand, z80_f() & z80_carry); break;
    case alu_sub: a = z80_subtract(a, operand); break;
    case alu_sbc: a = z80_subtract(a, operand, z80_f() & z80_carry); break;
    case alu_and: set_logic_result(a & operand, z80_half_carry); break;
    case alu_xor: set_logic_result(a ^ operand); break;
    case alu_or: set_logic_result(a | operand); break;
    case alu_cp: z80_subtract(a, operand); break;
    }
}

void op_alu(z80_step& step)
{
    operate_on_a(step, read_operand(step, lower_field(step)));
}

void op_alu_immediate(z80_step& step)
{
    operate_on_a(step, fetch_byte(step));
}

void op_inc_dec(z80_step& step)
{
    const bool down = bit(step.opcode, 0);
    const u8 result = read_operand(step, upper_field(step)) + (down ? -1 : 1);
    // The result alone decides every flag but C, which is kept. Counting 0x7F up gives 0x80, and
    // so sign, half carry and overflow, 0x94.
    z80_set_flags((down ? z80_decrement_flags : z80_increment_flags)[result], z80_carry);
    write_operand(step, upper_field(step), result);
}

void op_inc_dec_pair(z80_step& step)
{
    pair_operand(step) += bit(step.opcode, 3) ? -1 : 1;
}

constexpr u8 result_flags = z80_sign | z80_zero | z80_parity;

void op_add_hl(z80_step& step)
{
    const u16 addend = pair_operand(step);
    const u32 sum = *step.hl + addend;
    // The exclusive or leaves the carry into each bit. The carry into bit 12, moved down by 8,
    // falls on the half carry: 0x0FFF + 1 gives 0x1FFE here, and then 0x10. The carry out of bit
    // 15 is the high word of the sum.
    const u32 carries = *step.hl ^ addend ^ sum;
    z80_set_flags((carries >> 8 & z80_half_carry) | high_word(sum), result_flags | z80_unused_flags);
    *step.hl = low_word(sum);
}

void op_rotate_a(z80_step& step)
{
    const auto [value, carry] = z80_shift(upper_field(step), z80_a());
    z80_a() = value;
    // S, Z and P stay as they were, while H and N are cleared.
    z80_set_flags(carry, result_flags);
}

// H tells whether the low digit was corrected, and a borrow from that correction sets C.
void op_daa(z80_step&)
{
    const u8 before = z80_a();
    const bool subtracted = z80_f() & z80_negative;
    const bool low_wrong = (before & 0x0F) > 9 || (z80_f() & z80_half_carry);
    // The limit is 0x99 and not a high digit above 9, because correcting the low digit may carry
    // into the high one: 0x9A + 0x66 leaves 0x00 and sets C.
    const bool high_wrong = before > 0x99 || (z80_f() & z80_carry);
    const int correction = (low_wrong ? 0x06 : 0) + (high_wrong ? 0x60 : 0);
    // Kept as an int, so that a borrow shows as a negative result before A is cut to a byte.
    const int result = subtracted ? before - correction : before + correction;

    z80_a() = static_cast<u8>(result);
    z80_set_flags(z80_sign_zero_parity[z80_a()] | z80_flag_if(low_wrong, z80_half_carry) |
                      z80_flag_if(high_wrong || result < 0, z80_carry),
                  z80_negative | z80_unused_flags);
}

void op_cpl(z80_step&)
{
    z80_a() = ~z80_a();
    z80_f() |= z80_half_carry | z80_negative;
}

void op_scf(z80_step&)
{
    z80_set_flags(z80_carry, result_flags | z80_unused_flags);
}

void op_ccf(z80_step&)
{
    // The old carry moves to H and C is inverted, so exactly one of the two is set afterwards.
    z80_set_flags(z80_f() & z80_carry ? z80_half_carry : z80_carry, result_flags | z80_unused_flags);
}

// Jumps, calls and control.

// NZ, Z, NC, C, PO, PE, P, M.
bool condition_holds(u32 condition)
{
    // The upper two bits of the condition choose the flag and the lowest the state wanted.
    // Condition 3 takes the carry and holds when it is set; 4 takes parity and holds when it is
    // clear.
    constexpr std::array tested{z80_zero, z80_carry, z80_parity, z80_sign};
    return ((z80_f() & tested[condition / 2]) != 0) == bit(condition, 0);
}

void jump_relative_if(z80_step& step, bool condition)
{
    // Fetched even when the jump is not taken, to step over the byte. The displacement counts from
    // the instruction behind.
    const s8 displacement = fetch_displacement(step);
    if (condition) {
        step.pc += displacement;
        charge(step, relative_jump_time);
    }
}

// A jump to itself waits for an interrupt, and none can come before the run ends.
void op_jr(z80_step& step)
{
    constexpr s8 to_itself = -2;
    const s8 displacement = fetch_displacement(step);
    step.pc += displacement;
    // The run then gives up the rest of its budget, with the program counter left on the jump, so
    // the next run starts there again.
    if (displacement == to_itself)
        step.stop = z80_stop::idle;
}

void op_jr_if(z80_step& step)
{
    // Only two bits make the condition here. Bit 5 is set in all four opcodes and would turn NZ
    // into PO.
    jump_relative_if(step, condition_holds(bits(step.opcode, 4, 3)));
}

void op_djnz(z80_step& step)
{
    // B is lowered before the test, so starting from 0 it wraps to 0xFF and the loop runs 256
    // times.
    jump_relative_if(step, --high_half(z80.bc) != 0);
}

void op_jp(z80_step& step)
{
    step.pc = fetch_word(step);
}

void op_jp_if(z80_step& step)
{
    const u16 target = fetch_word(step);
    if (condition_holds(upper_field(step)))
        step.pc = target;
}

void op_jp_hl(z80_step& step)
{
    step.pc = *step.hl;
}

void call(z80_step& step, u16 target)
{
    // The target must have been fetched by now, as the program counter given up here is the return
    // address.
    z80_push_return_address(step.space, std::exchange(step.pc, target));
}

void op_call(z80_step& step)
{
    call(step, fetch_word(step));
}

void op_call_if(z80_step& step)
{
    const u16 target = fetch_word(step);
    if (condition_holds(upper_field(step))) {
        call(step, target);
        charge(step, call_time);
    }
}

void op_rst(z80_step& step)
{
    // The field times 8 is the address: 0xFF has 7 there and calls 0x38.
    call(step, upper_field(step) * 8);
}

void op_ret_if(z80_step& step)
{
    if (condition_holds(upper_field(step))) {
        return_from_call(step);
        charge(step, return_time);
    }
}

void op_halt(z80_step& step)
{
    z80.halted = 1;
    step.stop = z80_stop::idle;
}

void op_di(z80_step&)
{
    z80.iff = 0;
}

void op_ei(z80_step& step)
{
    z80.iff = z80_iff1 | z80_iff2;
    // The stop lets the run execute one more instruction alone before it looks at a pending
    // interrupt.
    step.stop = z80_stop::ei;
}

// Index forms.

// Beside (IX+d), H and L mean themselves.
template <void (*Routine)(z80_step&)>
void displaced(z80_step& step)
{
    // The address must be formed while step.hl still points to IX or IY; the next line takes that
    // away. The sum wraps at 16 bits.
    step.address = *step.hl + fetch_displacement(step);
    step.hl = &z80.hl;
    Routine(step);
}

// The displacement comes before the opcode.
void op_index_bits_prefix(z80_step& step)
{
    // Kept in z80_run, because the next handler is given only the opcode address, the budget and
    // the space, and not this step.
    z80_run.indexed_address = *step.hl + fetch_displacement(step);
    step.next_table = &z80_xycb_table;
}

// Rows overlap, and the narrower one stands first: 0x76 is op_halt, though it also fits the op_ld
// rows below it.
constexpr z80_row main_page[] = {
    {"00000000", op_nop, 4},
    {"00001000", op_ex_af, 4},
    {"00010000", op_djnz, 8},
    {"00011000", op_jr, 12},
    {"001cc000", op_jr_if, 7},
    {"00pp0001", op_ld_pair_immediate, 10},
    {"00pp1001", op_add_hl, 11},
    {"000p0010", op_store_a, 7},
    {"000p1010", op_load_a, 7},
    {"00100010", op_store_hl, 16},
    {"00101010", op_load_hl, 16},
    {"00110010", op_store_a, 13},
    {"00111010", op_load_a, 13},
    {"00ppd011", op_inc_dec_pair, 6},
    {"0011010d", op_inc_dec, 11},
    {"00rrr10d", op_inc_dec, 4},
    {"00110110", op_ld_immediate, 10},
    {"00rrr110", op_ld_immediate, 7},
    {"000kk111", op_rotate_a, 4},
    {"00100111", op_daa, 4},
    {"00101111", op_cpl, 4},
    {"00110111", op_scf, 4},
    {"00111111", op_ccf, 4},

    {"01110110", op_halt, 4},
    {"01110sss", op_ld, 7},
    {"01rrr110", op_ld, 7},
    {"01rrrsss", op_ld, 4},
    {"10kkk110", op_alu, 7},
    {"10kkksss", op_alu, 4},

    {"11ccc000", op_ret_if, 5},
    {"11pp0001", op_pop, 10},
    {"11001001", return_from_call, 10},
    {"11011001", op_exx, 4},
    {"11101001", op_jp_hl, 4},
    {"11111001", op_ld_sp_hl, 6},
    {"11ccc010", op_jp_if, 10},
    {"11000011", op_jp, 10},
    {"11010011", op_out, 11},
    {"11011011", op_in, 11},
    {"11100011", op_ex_stack, 19},
    {"11101011", op_ex_de_hl, 4},
    {"11110011", op_di, 4},
    {"11111011", op_ei, 4},
    {"11ccc100", op_call_if, 10},
    {"11pp0101", op_push, 11},
    {"11001101", op_call, 17},
    {"11kkk110", op_alu_immediate, 7},
    {"11ttt111", op_rst, 11},

    {"11001011", z80_op_prefix<z80_cb_table>, z80_prefix},
    {"11011101", z80_op_prefix<z80_dd_table>, z80_prefix},
    {"11101101", z80_op_prefix<z80_ed_table>, z80_prefix},
    {"11111101", z80_op_prefix<z80_fd_table>, z80_prefix},
};

// An opcode that has no use for the index register is unrecognised here. The letter h chooses the register's half.
constexpr z80_row index_page[] = {
    {"00pp1001", op_add_hl, 15},
    {"00100001", op_ld_pair_immediate, 14},
    {"00100010", op_store_index, 20},
    {"00101010", op_load_hl, 20},
    {"0010d011", op_inc_dec_pair, 10},
    {"0010h10d", op_inc_dec, 9},
    {"0010h110", op_ld_immediate, 9},
    {"0011010d", displaced<op_inc_dec>, 23},
    {"00110110", displaced<op_ld_immediate>, 19},

    {"01110110"},
    {"01110sss", displaced<op_ld>, 19},
    {"01rrr110", displaced<op_ld>, 19},
    {"0110hsss", op_ld, 9},
    {"01rrr10h", op_ld, 9},
    {"10kkk110", displaced<op_alu>, 19},
    {"10kkk10h", op_alu, 9},

    {"11100001", op_pop, 14},
    {"11100101", op_push, 15},
    {"11100011", op_ex_stack, 23},
    {"11101001", op_jp_hl, 8},
    {"11111001", op_ld_sp_hl, 10},
    {"11001011", op_index_bits_prefix, z80_prefix},
};

}  // namespace

constexpr z80_table z80_opcode_table = z80_make_table<main_page, 0>();
// Both tables share index_page and differ only in the register that step.hl stands for. The times
// there include the prefix: op_add_hl takes 15 instead of 11.
constexpr z80_table z80_dd_table = z80_make_table<index_page, 1, &z80_context::ix>();
constexpr z80_table z80_fd_table = z80_make_table<index_page, 1, &z80_context::iy>();
