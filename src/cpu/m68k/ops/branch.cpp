// The sixteen conditions, and Bcc, BRA, BSR, DBcc and Scc.
#include "cpu/m68k/opcode_table.h"
#include "cpu/m68k/operands.h"
#include "cpu/m68k/ops/families.h"
#include "cpu/m68k/status.h"

namespace {

// The order is that of the encoding, since assign_condition puts the enumerator's number straight
// into opcode bits 11-8.
enum class condition { t, f, hi, ls, cc, cs, ne, eq, vc, vs, pl, mi, ge, lt, gt, le };
constexpr int condition_count = 16;

// The signed tests compare negative with overflow. After comparing the byte 0x80 with 0x01 the
// result is 0x7F: negative is clear and overflow set, so lt holds, as -128 is below 1.
bool holds(condition test)
{
    const bool n = m68k_negative();
    const bool z = m68k_zero();
    const bool v = m68k_run_state.overflow;
    const bool c = m68k_run_state.carry;
    switch (test) {
    case condition::t: return true;
    case condition::f: return false;
    case condition::hi: return !c && !z;
    case condition::ls: return c || z;
    case condition::cc: return !c;
    case condition::cs: return c;
    case condition::ne: return !z;
    case condition::eq: return z;
    case condition::vc: return !v;
    case condition::vs: return v;
    case condition::pl: return !n;
    case condition::mi: return n;
    case condition::ge: return n == v;
    case condition::lt: return n != v;
    case condition::gt: return !z && n == v;
    case condition::le: return z || n != v;
    }
    return false;
}

// A byte displacement is part of the opcode, and a word follows it. Both count from the word behind the opcode.
template <typename Size>
constexpr int extension_size = is_byte<Size> ? 0 : 2;

template <typename Size>
int m68k_op_bra(m68k_instruction& in)
{
    // The word is read without moving the PC past it, because the displacement counts from there.
    // Opcode 0x60FE at 0x1000 holds -2 and so branches from 0x1002 back to itself.
    branch_by(in, as_signed<Size>(is_byte<Size> ? in.opcode : load_host_word(in.pc)));
    return 10;
}

template <typename Size, condition Test>
int m68k_op_bcc(m68k_instruction& in)
{
    if (holds(Test))
        return m68k_op_bra<Size>(in);
    // A branch not taken must step over its displacement word, or that word would run as an
    // opcode.
    in.pc += extension_size<Size>;
    return is_byte<Size> ? 8 : 12;
}

template <typename Size>
int m68k_op_bsr(m68k_instruction& in)
{
    // Taken before the branch changes the PC. For a word BSR at 0x1000 this is 0x1002 + 2 =
    // 0x1004.
    const u32 return_address = pc_address(in) + extension_size<Size>;
    m68k_op_bra<Size>(in);
    push(in, return_address);
    return 18;
}

template <condition Test>
int m68k_op_dbcc(m68k_instruction& in)
{
    const bool met = holds(Test);
    if (!met) {
        u32& counter = data_register(in, ea_field::y);
        const u16 count = low_word(counter);
        // Only the low word counts, and the old value decides: 1 becomes 0 and branches, while 0
        // becomes 0xFFFF and falls through. A condition that is met leaves the counter untouched.
        set_low_part<u16>(counter, count - 1);
        if (count != 0)
            return m68k_op_bra<u16>(in);
    }
    in.pc += extension_size<u16>;
    return met ? 12 : 14;
}

template <ea_mode Mode, condition Test>
int m68k_op_scc(m68k_instruction& in)
{
    const bool met = holds(Test);
    write_operand<u8, Mode>(in, met ? 0xFF : 0x00);
    // The two register times depend on the outcome; in memory the time is the same for both.
    return modify_time<u8>(Mode, met ? 6 : 4);
}

// Among the branches, the code of "never" stands for BSR.
template <typename Size, condition Test>
constexpr auto branch_on = Test == condition::f ? m68k_op_bsr<Size> : m68k_op_bcc<Size, Test>;

template <condition Test>
void assign_condition()
{
    const opcode_fields code{0x0F00, static_cast<u32>(Test) << 8};
    // The byte form claims all 256 displacements, and the word form then takes back displacement
    // 0. The order of these two lines matters.
    assign<branch_on<u8, Test>>("0110 cccc dddddddd", code);
    assign<branch_on<u16, Test>>("0110 cccc 00000000", code);
    // DBcc sits at mode 001, an address register, which the modes of Scc below leave out.
    assign<m68k_op_dbcc<Test>>("0101 cccc 11 001 yyy", code);
    for_each_mode<ea_data_alterable>([code]<ea_mode Mode>(opcode_fields form) {
        assign<m68k_op_scc<Mode, Test>>("0101 cccc 11 eeeeee", code | form);
    });
}

}  // namespace

void m68k_assign_branch()
{
    for_each_number<condition_count>([]<int Code>() { assign_condition<static_cast<condition>(Code)>(); });
}
