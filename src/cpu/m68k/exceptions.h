// Exceptions. There is no bus error, no address error and no trace.
#pragma once

#include "cpu/m68k/program.h"
#include "cpu/m68k/status.h"

// The addresses of the vectors.
constexpr u32 m68k_vector_stack = 0x00;
constexpr u32 m68k_vector_start = 0x04;
constexpr u32 m68k_vector_illegal = 0x10;
constexpr u32 m68k_vector_zero_divide = 0x14;
constexpr u32 m68k_vector_chk = 0x18;
constexpr u32 m68k_vector_trapv = 0x1C;
constexpr u32 m68k_vector_privilege = 0x20;
constexpr u32 m68k_vector_line_a = 0x28;
constexpr u32 m68k_vector_line_f = 0x2C;
constexpr u32 m68k_vector_interrupts = 0x60;
constexpr u32 m68k_vector_traps = 0x80;
constexpr u32 m68k_vector_size = 4;

constexpr int m68k_exception_time = 34;

// Builds the stack frame and gives the new PC, without looking for its program region.
u32 m68k_exception(u32 vector_address, u32 stacked_pc);

inline void take_exception(m68k_instruction& in, u32 vector_address)
{
    jump_to(in, m68k_exception(vector_address, pc_address(in)));
}

// Nothing of the instruction happens, and the frame points at its opcode.
template <u32 VectorAddress>
int refuse_instruction(m68k_instruction& in)
{
    in.pc -= 2;
    take_exception(in, VectorAddress);
    return m68k_exception_time;
}

constexpr auto m68k_op_unassigned = refuse_instruction<m68k_vector_illegal>;
constexpr auto m68k_op_line_a = refuse_instruction<m68k_vector_line_a>;
constexpr auto m68k_op_line_f = refuse_instruction<m68k_vector_line_f>;
constexpr auto m68k_privilege_violation = refuse_instruction<m68k_vector_privilege>;

template <auto Op>
int privileged(m68k_instruction& in)
{
    return m68k_in_supervisor_mode() ? Op(in) : m68k_privilege_violation(in);
}
