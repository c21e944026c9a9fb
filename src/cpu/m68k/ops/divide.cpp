// DIVU and DIVS. Unlike the silicon, they take the same time whatever their operands.
#include "cpu/m68k/alu.h"
#include "cpu/m68k/exceptions.h"
#include "cpu/m68k/opcode_table.h"
#include "cpu/m68k/operands.h"
#include "cpu/m68k/ops/families.h"

#include <utility>

namespace {

// Divides a long in a data register by a word operand, with one template for the signed and the
// unsigned form. A zero divisor leaves through the exception before the host divides. Otherwise
// the quotient and remainder share the destination register, provided the quotient fits in a word.
template <ea_mode Mode, typename Dividend, typename Divisor, int Time>
int divide(m68k_instruction& in)
{
    const auto divisor = static_cast<Divisor>(read_operand<u16, Mode>(in));
    if (divisor == 0) {
        take_exception(in, m68k_vector_zero_divide);
        return 38 + ea_time<u16>(Mode);
    }

    // In 64 bits even the lowest long can be divided by -1.
    u32& destination = data_register(in, ea_field::x);
    const s64 dividend = static_cast<Dividend>(destination);
    // The host rounds toward zero, and the remainder takes the dividend's sign: -7 / 2 gives -3,
    // remainder -1.
    const s64 quotient = dividend / divisor;
    // 0x10000 / 1 does not fit DIVU's word: the register stays as it was, V is set and X is kept.
    if (std::in_range<Divisor>(quotient))
        destination = make_long(dividend % divisor, set_logic_flags<u16>(quotient));
    else
        m68k_set_ccr((m68k_pack_sr() & sr_extend) | sr_overflow);
    return Time + ea_time<u16>(Mode);
}

template <ea_mode Mode>
constexpr auto m68k_op_divu = divide<Mode, u32, u16, 133>;
template <ea_mode Mode>
constexpr auto m68k_op_divs = divide<Mode, s32, s16, 150>;

}  // namespace

void m68k_assign_divide()
{
    for_each_mode<ea_data>([]<ea_mode Mode>(opcode_fields form) {
        assign<m68k_op_divu<Mode>>("1000 xxx 0 11 eeeeee", form);
        assign<m68k_op_divs<Mode>>("1000 xxx 1 11 eeeeee", form);
    });
}
