// The shapes that the instructions with two operands share, each for any operation.
#pragma once

#include "cpu/m68k/alu.h"
#include "cpu/m68k/operands.h"

#include <functional>

template <typename Size, ea_mode Mode, alu_operation<Size> Operation>
void combine_into(m68k_instruction& in, Size source, ea_field field = ea_field::y)
{
    modify_operand<Size, Mode>(
        in, [source](Size destination) { return Operation(destination, source); }, field);
}

// Two cycles of a long operation hide behind the read of an operand from memory.
constexpr int long_operation_time(ea_mode source)
{
    return (ea_in(ea_memory, source) ? 6 : 8) + ea_time<u32>(source);
}

// <ea>,Dx
template <typename Size, ea_mode Mode, alu_operation<Size> Operation>
int into_data_register(m68k_instruction& in)
{
    combine_into<Size, ea_mode::data_register, Operation>(in, read_operand<Size, Mode>(in), ea_field::x);
    return by_size<Size>(4 + ea_time<Size>(Mode), long_operation_time(Mode));
}

// Dx,<ea>
template <typename Size, ea_mode Mode, alu_operation<Size> Operation>
int from_data_register(m68k_instruction& in)
{
    combine_into<Size, Mode, Operation>(in, static_cast<Size>(data_register(in, ea_field::x)));
    return modify_time<Size>(Mode, by_size<Size>(4, 8));
}

// <ea>,Ax, on all 32 bits and without condition codes. The source may step Ax itself, and does so first.
template <typename Size, ea_mode Mode, typename Arithmetic>
int into_address_register(m68k_instruction& in)
{
    const u32 source = sign_extended(read_operand<Size, Mode>(in));
    u32& destination = address_register(in, ea_field::x);
    destination = Arithmetic{}(destination, source);
    return by_size<Size>(8 + ea_time<Size>(Mode), long_operation_time(Mode));
}

// Dy,Dx
template <typename Size, alu_operation<Size> Operation, int Time = by_size<Size>(4, 8)>
int extended_in_registers(m68k_instruction& in)
{
    combine_into<Size, ea_mode::data_register, Operation>(in, read_operand<Size, ea_mode::data_register>(in),
                                                          ea_field::x);
    return Time;
}

// -(Ay),-(Ax)
template <typename Size, alu_operation<Size> Operation>
int extended_in_memory(m68k_instruction& in)
{
    combine_into<Size, ea_mode::predecrement, Operation>(in, read_operand<Size, ea_mode::predecrement>(in),
                                                         ea_field::x);
    return by_size<Size>(18, 30);
}
