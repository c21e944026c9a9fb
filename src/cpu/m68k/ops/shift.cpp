// The shifts and rotates. A count is at most 63, and so a shift of 64 host bits can do it in one go.
#include "cpu/m68k/alu.h"
#include "cpu/m68k/opcode_table.h"
#include "cpu/m68k/operands.h"
#include "cpu/m68k/ops/families.h"

#include <bit>

namespace {

// Shifts and rotates registers by a variable count, and memory words by one place. The operations
// take a value and a count, set the flags and return the result. shift_register and shift_memory
// wrap them into handlers that fetch, store and time the operand. Direction, size and count source
// are template parameters, so assign_shifts picks the variant when the table is filled, not when
// the instruction runs.
enum class direction { right, left };

template <typename Size>
using shift_operation = Size (*)(Size value, u32 count);

// A count of 0 shifts nothing out: C is cleared and X stays.
template <typename Size>
Size set_shift_flags(Size result, u32 count, bool overflow, bool carry)
{
    if (count != 0)
        m68k_run_state.x_flag = carry;
    return set_result_flags(result, overflow, carry);
}

// The top bit has changed on the way if shifting back does not restore the value.
template <typename Size, bool Arithmetic>
Size shift_left(Size value, u32 count)
{
    // The last bit out lands just above the operand. Byte 0x81 shifted by 1 is 0x102: the result
    // is 0x02 and bit 8 gives the carry.
    const u64 shifted = u64{value} << count;
    const auto result = static_cast<Size>(shifted);
    // In the same example 0x02 shifts back to 1, not to -127, so V is set. Once the count reaches
    // the width the result is 0, and a nonzero value counts as changed.
    const bool overflow = Arithmetic && s64{as_signed(result)} >> count != as_signed(value);
    return set_shift_flags(result, count, overflow, bit(shifted >> width_of<Size>, 0));
}

// A spare bit below the value catches the last one out.
template <typename Size>
Size shift_right(s64 value, u32 count)
{
    // The value is doubled before it is shifted: 5 by 1 becomes 10 >> 1 = 5, whose bit 0 is the
    // carry and whose upper bits are the result, 2.
    const s64 shifted = value * 2 >> count;
    return set_shift_flags<Size>(shifted >> 1, count, false, bit(shifted, 0));
}

template <typename Size, direction Way>
Size m68k_op_asd(Size value, u32 count)
{
    // The conversion to 64 bits decides what enters at the top. Signed, byte 0x80 shifted by 1
    // gives 0xC0; unsigned, as in m68k_op_lsd, it gives 0x40.
    return Way == direction::left ? shift_left<Size, true>(value, count) : shift_right<Size>(as_signed(value), count);
}

template <typename Size, direction Way>
Size m68k_op_lsd(Size value, u32 count)
{
    return Way == direction::left ? shift_left<Size, false>(value, count) : shift_right<Size>(value, count);
}

// X and the value form a ring that is one bit wider than the value.
template <typename Size, direction Way>
Size m68k_op_roxd(Size value, u32 count)
{
    constexpr u32 ring_width = width_of<Size> + 1;
    // A right turn is done as the left turn that completes the ring: for a byte, 1 to the right is
    // 8 to the left. A count of 0 to the right becomes a full turn of 9, which changes nothing.
    const u32 leftward = Way == direction::left ? count % ring_width : ring_width - count % ring_width;
    const u64 ring = u64{m68k_run_state.x_flag} << width_of<Size> | value;
    // The ring has at most 33 bits. What the left shift pushes above them is ignored, as the right
    // shift has brought those bits round to the bottom.
    const u64 turned = ring << leftward | ring >> (ring_width - leftward);
    m68k_run_state.x_flag = bit(turned >> width_of<Size>, 0);
    // C copies X even for a count of 0, when X keeps its old value.
    return set_result_flags<Size>(turned, false, m68k_run_state.x_flag);
}

template <typename Size, direction Way>
Size m68k_op_rod(Size value, u32 count)
{
    const Size result = Way == direction::left ? std::rotl(value, count) : std::rotr(value, count);
    // The last bit to leave one end has just arrived at the other: bit 0 after a left turn, the
    // top bit after a right turn. A byte turned by 8 comes back unchanged but still sets C from
    // that bit.
    const bool last_out = bit(result, Way == direction::left ? 0 : width_of<Size> - 1);
    return set_result_flags(result, false, count != 0 && last_out);
}

u32 register_count(const m68k_instruction& in)
{
    return data_register(in, ea_field::x) % 64;
}

template <typename Size, shift_operation<Size> Shift, auto Count>
int shift_register(m68k_instruction& in)
{
    // Taken before the operand changes, since the count and the operand may be the same register.
    const u32 count = Count(in);
    modify_operand<Size, ea_mode::data_register>(in, [count](Size value) { return Shift(value, count); });
    // Two cycles go to each place counted, even beyond the width: a word shifted by 20 takes 6 +
    // 40.
    return by_size<Size>(6, 8) + 2 * count;
}

template <ea_mode Mode, shift_operation<u16> Shift>
int shift_memory(m68k_instruction& in)
{
    modify_operand<u16, Mode>(in, [](u16 value) { return Shift(value, 1); });
    return 8 + ea_time<u16>(Mode);
}

template <direction Way>
void assign_shifts()
{
    // The direction's enum value is the opcode's d bit, 0 for right and 1 for left, so the order
    // of the enumerators matters. The mask makes that bit fixed in the forms below.
    const opcode_fields way{0x0100, static_cast<u32>(Way) << 8};
    for_each_size([way]<typename Size>(opcode_fields form) {
        assign<shift_register<Size, m68k_op_asd<Size, Way>, quick_value>>("1110 qqq d ss 0 00 yyy", way | form);
        assign<shift_register<Size, m68k_op_lsd<Size, Way>, quick_value>>("1110 qqq d ss 0 01 yyy", way | form);
        assign<shift_register<Size, m68k_op_roxd<Size, Way>, quick_value>>("1110 qqq d ss 0 10 yyy", way | form);
        assign<shift_register<Size, m68k_op_rod<Size, Way>, quick_value>>("1110 qqq d ss 0 11 yyy", way | form);
        assign<shift_register<Size, m68k_op_asd<Size, Way>, register_count>>("1110 xxx d ss 1 00 yyy", way | form);
        assign<shift_register<Size, m68k_op_lsd<Size, Way>, register_count>>("1110 xxx d ss 1 01 yyy", way | form);
        assign<shift_register<Size, m68k_op_roxd<Size, Way>, register_count>>("1110 xxx d ss 1 10 yyy", way | form);
        assign<shift_register<Size, m68k_op_rod<Size, Way>, register_count>>("1110 xxx d ss 1 11 yyy", way | form);
    });
    // Size bits of 11 mark the memory forms, which have neither a size nor a count field.
    for_each_mode<ea_memory_alterable>([way]<ea_mode Mode>(opcode_fields form) {
        assign<shift_memory<Mode, m68k_op_asd<u16, Way>>>("1110 000 d 11 eeeeee", way | form);
        assign<shift_memory<Mode, m68k_op_lsd<u16, Way>>>("1110 001 d 11 eeeeee", way | form);
        assign<shift_memory<Mode, m68k_op_roxd<u16, Way>>>("1110 010 d 11 eeeeee", way | form);
        assign<shift_memory<Mode, m68k_op_rod<u16, Way>>>("1110 011 d 11 eeeeee", way | form);
    });
}

}  // namespace

void m68k_assign_shift()
{
    assign_shifts<direction::right>();
    assign_shifts<direction::left>();
}
