// The instruction stream. While a slice runs, the PC is a position in host memory.
#pragma once

#include "common/byte_order.h"
#include "cpu/m68k/m68k.h"
#include "cpu/m68k/sizes.h"

// The host memory in which the PC lies: the current program region, or near that region's end a copy of one
// instruction. Whatever begins below `limit` is whole inside, so extension words need no test of their own.
struct m68k_program_view {
    const m68k_program_region* region = nullptr;
    const u8* start = nullptr;
    // The chain of handlers stops when the PC reaches it, and the run loop looks again where the PC stands. That
    // happens when
    // - the PC comes near the region's end, where an instruction might not lie whole: it is copied into m68k_gathered;
    // - the PC lies in m68k_gathered, whose start is the limit: its one instruction runs alone, and the loop goes on
    //   at the address behind it;
    // - a relative branch has left the region: the PC stands for the target at the limit, which is then searched;
    // - no region holds the PC (region is none): the PC stands for the address at the limit, and the slice ends.
    const u8* limit = nullptr;
    u32 span = 0;  // limit - start
    u32 low = 0;   // the 68000 address of start
};

inline m68k_program_view m68k_program;

constexpr u32 m68k_longest_instruction = 10;  // MOVE.L #data,(xxx).L
inline std::array<u8, m68k_longest_instruction> m68k_gathered;

// Gives a position that stands for the address and lies at the limit, so that the chain of handlers ends there.
inline const u8* m68k_leave_region(u32 address)
{
    m68k_program.start = m68k_program.limit = m68k_gathered.data();
    m68k_program.span = 0;
    m68k_program.low = address;
    return m68k_program.start;
}

// These give the position of an address, or end the slice with a fetch fault if no region holds it. The second searches
// only outside the current region, and sees to it that a whole instruction can be read at the position.
const u8* m68k_search_program(u32 address);
const u8* m68k_gather_instruction(u32 address);

inline u32 m68k_address_of(const u8* position)
{
    return m68k_program.low + static_cast<u32>(position - m68k_program.start);
}

// The instruction that is running. It stays in host registers as long as no routine out of line is given its address.
struct m68k_instruction {
    std::size_t opcode;
    const u8* pc;  // on the next word to be fetched
};

inline u32 pc_address(const m68k_instruction& in)
{
    return m68k_address_of(in.pc);
}

// A byte takes up a whole word, of which it is the low half.
template <typename Size>
Size fetch(m68k_instruction& in)
{
    const u8* place = in.pc;
    in.pc += by_size<Size>(2, 4);
    if constexpr (is_long<Size>)
        return load_host_long(place);
    else
        return static_cast<Size>(load_host_word(place));
}

// The search can be spared in a list's first region, which no other can shadow.
inline void jump_to(m68k_instruction& in, u32 address)
{
    const u32 offset = address - m68k_program.low;
    if (m68k_program.region == m68k_current_context.fetch_regions && offset < m68k_program.span) [[likely]]
        in.pc = m68k_program.start + offset;
    else
        in.pc = m68k_search_program(address);
}

inline void branch_by(m68k_instruction& in, s32 displacement)
{
    const u32 offset = static_cast<u32>(in.pc - m68k_program.start) + displacement;
    if (offset < m68k_program.span) [[likely]]
        in.pc += displacement;
    else
        in.pc = m68k_leave_region(m68k_program.low + offset);
}
