// BTST, BCHG, BCLR and BSET, and MOVEP, which lies among their opcodes.
#include "cpu/m68k/opcode_table.h"
#include "cpu/m68k/operands.h"
#include "cpu/m68k/ops/families.h"
#include "cpu/m68k/status.h"

namespace {

enum class bit_action { test, change, clear, set };

// A data register has 32 bits to choose from, and any other operand 8. The time is the same for every bit.
template <ea_mode Mode, bit_action Action>
int act_on_bit(m68k_instruction& in, u32 number)
{
    using size = std::conditional_t<Mode == ea_mode::data_register, u32, u8>;
    // The number wraps at the operand's width: 35 selects bit 3 of a data register, and 11 selects
    // bit 3 of a byte in memory.
    const u32 mask = 1U << number % width_of<size>;
    // Zero reports the bit as it was before the change. The setter takes both flags at once, so
    // the current negative flag is handed back to it to stay as it is.
    const auto act = [mask](u32 value) {
        m68k_set_negative_and_zero(m68k_negative(), (value & mask) == 0);
        // A test also ends up in the last case, the toggle, but its caller drops the result.
        return Action == bit_action::set ? value | mask : Action == bit_action::clear ? value & ~mask : value ^ mask;
    };

    if constexpr (Action == bit_action::test) {
        // Called for the flags alone; nothing is written back.
        act(read_operand<size, Mode>(in));
        return by_size<size>(4, 6) + ea_time<size>(Mode);
    } else {
        modify_operand<size, Mode>(in, act);
        // On a register clearing takes 10 cycles and the others 8. In memory they cost the same:
        // through (A0) it is 8 + 4 = 12.
        return modify_time<size>(Mode, Action == bit_action::clear ? 10 : 8);
    }
}

template <ea_mode Mode, bit_action Action>
int dynamic_bit(m68k_instruction& in)
{
    // The whole register goes in as the number, and act_on_bit reduces it.
    return act_on_bit<Mode, Action>(in, data_register(in, ea_field::x));
}

template <ea_mode Mode, bit_action Action>
int static_bit(m68k_instruction& in)
{
    // The bit number comes before the extension words of the operand's address. As an argument it
    // is fetched before act_on_bit starts on that address, and the 4 cycles pay for it.
    return 4 + act_on_bit<Mode, Action>(in, fetch<u8>(in));
}

template <ea_mode Mode>
constexpr auto m68k_op_btst_dynamic = dynamic_bit<Mode, bit_action::test>;
template <ea_mode Mode>
constexpr auto m68k_op_bchg_dynamic = dynamic_bit<Mode, bit_action::change>;
template <ea_mode Mode>
constexpr auto m68k_op_bclr_dynamic = dynamic_bit<Mode, bit_action::clear>;
template <ea_mode Mode>
constexpr auto m68k_op_bset_dynamic = dynamic_bit<Mode, bit_action::set>;
template <ea_mode Mode>
constexpr auto m68k_op_btst_static = static_bit<Mode, bit_action::test>;
template <ea_mode Mode>
constexpr auto m68k_op_bchg_static = static_bit<Mode, bit_action::change>;
template <ea_mode Mode>
constexpr auto m68k_op_bclr_static = static_bit<Mode, bit_action::clear>;
template <ea_mode Mode>
constexpr auto m68k_op_bset_static = static_bit<Mode, bit_action::set>;

// MOVEP serves a device on one half of the data bus: every second byte, the highest first.
template <typename Size>
int m68k_op_movep_to_register(m68k_instruction& in)
{
    u32 address = ea_address<Size, ea_mode::displacement>(in);
    Size value = 0;
    // The bytes 12, 34, 56 and 78 at every second address build up 0x12345678. Stepping the
    // address works after a bus access too, because read_memory restores it.
    for (u32 i = 0; i < sizeof value; ++i, address += 2)
        value = value << 8 | read_memory<u8>(in, address);
    // The word form leaves the upper half of the register alone.
    set_low_part(data_register(in, ea_field::x), value);
    return by_size<Size>(16, 24);
}

template <typename Size>
int m68k_op_movep_to_memory(m68k_instruction& in)
{
    u32 address = ea_address<Size, ea_mode::displacement>(in);
    const auto value = static_cast<Size>(data_register(in, ea_field::x));
    // The shift falls by 8 each time: 24, 16, 8, 0 for a long, and 8, 0 for a word.
    for (u32 i = 0; i < sizeof value; ++i, address += 2)
        write_memory<u8>(in, address, value >> 8 * (sizeof value - 1 - i));
    return by_size<Size>(16, 24);
}

}  // namespace

void m68k_assign_bit()
{
    // Unlike the silicon, this core also runs BTST #n,#data.
    for_each_mode<ea_data>([]<ea_mode Mode>(opcode_fields form) {
        assign<m68k_op_btst_dynamic<Mode>>("0000 xxx1 00 eeeeee", form);
        assign<m68k_op_btst_static<Mode>>("0000 1000 00 eeeeee", form);
    });
    // These write their operand back, so the PC-relative and immediate modes that BTST accepts are
    // left out.
    for_each_mode<ea_data_alterable>([]<ea_mode Mode>(opcode_fields form) {
        assign<m68k_op_bchg_dynamic<Mode>>("0000 xxx1 01 eeeeee", form);
        assign<m68k_op_bclr_dynamic<Mode>>("0000 xxx1 10 eeeeee", form);
        assign<m68k_op_bset_dynamic<Mode>>("0000 xxx1 11 eeeeee", form);
        assign<m68k_op_bchg_static<Mode>>("0000 1000 01 eeeeee", form);
        assign<m68k_op_bclr_static<Mode>>("0000 1000 10 eeeeee", form);
        assign<m68k_op_bset_static<Mode>>("0000 1000 11 eeeeee", form);
    });
    // Mode 001 would name an address register, which neither loop above assigns, so these four
    // patterns overlap none of the bit instructions.
    assign<m68k_op_movep_to_register<u16>>("0000 xxx1 00 001 yyy");
    assign<m68k_op_movep_to_register<u32>>("0000 xxx1 01 001 yyy");
    assign<m68k_op_movep_to_memory<u16>>("0000 xxx1 10 001 yyy");
    assign<m68k_op_movep_to_memory<u32>>("0000 xxx1 11 001 yyy");
}
