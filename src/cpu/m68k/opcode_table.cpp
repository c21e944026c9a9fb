/*
 * Fills the table of 65,536 handlers that m68k_dispatch indexes by opcode. Every entry first gets
 * the illegal-instruction handler, then lines A and F and the families write over it, so the later
 * of two overlapping assignments wins. m68k_init must run before the first slice, since the
 * dispatch calls an entry without testing it.
 */
#include "cpu/m68k/opcode_table.h"

#include "cpu/m68k/exceptions.h"
#include "cpu/m68k/ops/families.h"

std::array<m68k_handler, 0x10000> m68k_opcode_table;

namespace {

constexpr std::array families{
    m68k_assign_move,           m68k_assign_branch,        m68k_assign_control,
    m68k_assign_quick,          m68k_assign_immediate,     m68k_assign_bit,
    m68k_assign_single_operand, m68k_assign_miscellaneous, m68k_assign_movem,
    m68k_assign_logic,          m68k_assign_add,           m68k_assign_subtract,
    m68k_assign_compare,        m68k_assign_multiply,      m68k_assign_divide,
    m68k_assign_decimal,        m68k_assign_shift,
};

// Each character but a space shifts both numbers left by one: "01x" gives mask 110 and value 010
// in binary.
opcode_fields fixed_bits(std::string_view pattern)
{
    opcode_fields fields;
    for (const char letter : pattern)
        if (letter != ' ')
            fields = {fields.mask << 1 | (letter == '0' || letter == '1'), fields.value << 1 | (letter == '1')};
    return fields;
}

}  // namespace

void m68k_assign_handler(std::string_view pattern, opcode_fields form, m68k_handler handler)
{
    const auto [mask, value] = fixed_bits(pattern) | form;
    // With the fixed bits set, a carry passes through them: this counts in the free bits alone.
    for (u32 free = 0; free < m68k_opcode_table.size(); free = ((free | mask) + 1) & ~mask)
        m68k_opcode_table[value | free] = handler;
}

int m68k_init()
{
    // A filled first entry shows that the table is ready, so a repeated call changes nothing.
    if (m68k_opcode_table.front())
        return 0;

    m68k_opcode_table.fill(m68k_handler_of<m68k_op_unassigned>);
    assign<m68k_op_line_a>("1010 xxxx xxxx xxxx");
    assign<m68k_op_line_f>("1111 xxxx xxxx xxxx");
    for (const auto assign_family : families)
        assign_family();
    return 0;
}
