// The opcode table, and the means by which a family of instructions enters its handlers.
#pragma once

#include "cpu/m68k/modes.h"
#include "cpu/m68k/program.h"
#include "cpu/m68k/run_state.h"

#include <string_view>

// Runs an instruction and passes on to the next, and so on until the cycles left are spent or the PC reaches the limit
// of the program view. The last handler of the chain leaves the PC in the run state.
using m68k_handler = void (*)(const u8* pc, std::size_t opcode);

extern std::array<m68k_handler, 0x10000> m68k_opcode_table;

inline void m68k_dispatch(const u8* pc)
{
    const std::size_t opcode = load_host_word(pc);
    m68k_opcode_table[opcode](pc + 2, opcode);
}

// An instruction is written as a routine that takes an m68k_instruction and gives its cycles. This folds it and all its
// helpers into one handler, and adds the end that all handlers share.
template <auto Op>
[[gnu::flatten]] void m68k_handler_of(const u8* pc, std::size_t opcode)
{
    m68k_instruction in{opcode, pc};
    const int cycles = Op(in);
    m68k_charge(cycles);
    if (m68k_stint_goes_on() && in.pc < m68k_program.limit) [[likely]]
        m68k_dispatch(in.pc);
    else
        m68k_run_state.pc = in.pc;
}

// Some bits of an opcode, and their values.
struct opcode_fields {
    u32 mask = 0;
    u32 value = 0;
};

constexpr opcode_fields operator|(opcode_fields left, opcode_fields right)
{
    return {left.mask | right.mask, left.value | right.value};
}

// A pattern spells the sixteen bits: 0 and 1 stand for themselves, and a letter for what `form` says of that bit, or
// else for either value.
void m68k_assign_handler(std::string_view pattern, opcode_fields form, m68k_handler handler);

template <auto Op>
void assign(std::string_view pattern, opcode_fields form = {})
{
    m68k_assign_handler(pattern, form, m68k_handler_of<Op>);
}

constexpr opcode_fields mode_field(ea_mode mode)
{
    constexpr u32 special = static_cast<u32>(ea_mode::absolute_short);
    const u32 number = static_cast<u32>(mode);
    return number < special ? opcode_fields{070, number << 3} : opcode_fields{077, special << 3 | (number - special)};
}

template <typename Size>
constexpr opcode_fields size_field{0300, sizeof(Size) / 2 << 6};

// Each of these calls a template lambda once for every case. A size or a mode comes with the fields that select it.

template <int Count, typename Visit>
void for_each_number(Visit visit)
{
    if constexpr (Count > 0) {
        for_each_number<Count - 1>(visit);
        visit.template operator()<Count - 1>();
    }
}

template <typename Visit>
void for_each_size(Visit visit)
{
    visit.template operator()<u8>(size_field<u8>);
    visit.template operator()<u16>(size_field<u16>);
    visit.template operator()<u32>(size_field<u32>);
}

template <ea_class Modes, typename Visit>
void for_each_mode(Visit visit)
{
    for_each_number<ea_mode_count>([&]<int Number>() {
        constexpr auto mode = static_cast<ea_mode>(Number);
        if constexpr (ea_in(Modes, mode))
            visit.template operator()<mode>(mode_field(mode));
    });
}

// Every size with every mode, except that an address register is never a byte operand.
template <ea_class Modes, typename Visit>
void for_each_form(Visit visit)
{
    for_each_size([&]<typename Size>(opcode_fields size) {
        for_each_mode<is_byte<Size> ? Modes & ea_data : Modes>(
            [&]<ea_mode Mode>(opcode_fields mode) { visit.template operator()<Size, Mode>(size | mode); });
    });
}
