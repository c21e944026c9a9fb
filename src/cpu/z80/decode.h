// Makes a table of handlers from a page of opcode patterns.
#pragma once

#include "cpu/z80/step.h"

#include <string_view>
#include <utility>

// In place of a time. A prefix charges nothing, and the run cannot end behind it.
constexpr int z80_prefix = 0;
constexpr int z80_unrecognised = -1;

// The first row that matches an opcode is its instruction. Without one, or with a bare pattern, it is unrecognised.
struct z80_row {
    std::string_view pattern;  // bit 7 first; a letter stands for either value
    void (*routine)(z80_step& step) = nullptr;
    int tstates = z80_unrecognised;  // the least that it takes; the routine charges the rest
};

template <const z80_table& Table>
void z80_op_prefix(z80_step& step)
{
    step.next_table = &Table;
}

constexpr bool z80_matches(std::string_view pattern, u8 opcode)
{
    for (int position = 0; position < 8; ++position)
        if (pattern[7 - position] == (bit(opcode, position) ? '0' : '1'))
            return false;
    return true;
}

constexpr z80_row z80_find_row(std::span<const z80_row> page, u8 opcode)
{
    for (const z80_row& row : page)
        if (z80_matches(row.pattern, opcode))
            return row;
    return {};
}

template <const auto& Page, u16 z80_context::*Pair, u8 Opcode>
[[gnu::flatten]] z80_stop z80_handle(std::size_t opcode_address, s64 budget, u8* space)
{
    constexpr z80_row row = z80_find_row(Page, Opcode);
    const u16 pc = opcode_address + 1;
    z80_step step{
        .pc = pc, .share = z80_share{budget}, .space = space, .opcode = Opcode, .hl = &(z80.*Pair), .address = z80.hl};
    constexpr auto routine = row.routine;  // so that the call is direct early enough to be flattened
    routine(step);
    charge(step, row.tstates);
    return z80_pass_on(step, row.tstates == z80_prefix);
}

// The PC goes back to the first prefix.
template <int Offset>
z80_stop z80_handle_unrecognised(std::size_t opcode_address, s64 budget, u8* space)
{
    const u16 pc = opcode_address - Offset;
    put_down(z80_step{.pc = pc, .share = z80_share{budget}, .space = space});
    return z80_stop::unrecognised;
}

template <const auto& Page, int Offset, u16 z80_context::*Pair, u8 Opcode>
constexpr z80_handler z80_handler_of()
{
    if constexpr (z80_find_row(Page, Opcode).tstates == z80_unrecognised)
        return z80_handle_unrecognised<Offset>;
    else
        return z80_handle<Page, Pair, Opcode>;
}

// `Offset` counts the bytes before the opcode, and `Pair` is what the page's opcodes mean by HL.
template <const auto& Page, int Offset, u16 z80_context::*Pair = &z80_context::hl>
constexpr z80_table z80_make_table()
{
    return []<std::size_t... Opcode>(std::index_sequence<Opcode...>)
    {
        return z80_table{z80_handler_of<Page, Offset, Pair, Opcode>()...};
    }
    (std::make_index_sequence<std::tuple_size_v<z80_table>>{});
}
