// Operands: reading, writing and changing what an effective address names.
#pragma once

#include "cpu/m68k/memory.h"
#include "cpu/m68k/modes.h"
#include "cpu/m68k/program.h"

// An opcode has two register fields: x in bits 11-9, and y, that of the usual effective address, in bits 2-0.
enum class ea_field { x = 9, y = 0 };

inline std::size_t register_number(const m68k_instruction& in, ea_field field)
{
    return in.opcode >> static_cast<int>(field) & 7;
}

inline u32& data_register(const m68k_instruction& in, ea_field field)
{
    return m68k_current_context.registers[m68k_d0 + register_number(in, field)];
}

inline u32& address_register(const m68k_instruction& in, ea_field field)
{
    return m68k_current_context.registers[m68k_a0 + register_number(in, field)];
}

// The x field as a constant from 1 to 8.
inline u32 quick_value(const m68k_instruction& in)
{
    return ((register_number(in, ea_field::x) - 1) & 7) + 1;
}

// Takes a brief extension word, and gives its index plus its displacement.
inline u32 m68k_ea_index(m68k_instruction& in)
{
    const u16 word = fetch<u16>(in);
    const u32 index = m68k_current_context.registers[bits(word, 15, 12)];
    return (bit(word, 11) ? index : sign_extended(low_word(index))) + sign_extended(low_byte(word));
}

// A byte moves the stack pointer by two, which keeps it even.
template <typename Size>
u32 ea_step(const m68k_instruction& in, ea_field field)
{
    return is_byte<Size> && m68k_a0 + register_number(in, field) == m68k_sp ? 2 : sizeof(Size);
}

// Takes the mode's extension words, but leaves its register alone.
template <typename Size, ea_mode Mode>
u32 ea_address(m68k_instruction& in, ea_field field = ea_field::y)
{
    static_assert(ea_in(ea_memory, Mode));
    if constexpr (Mode == ea_mode::absolute_short) {
        return sign_extended(fetch<u16>(in));
    } else if constexpr (Mode == ea_mode::absolute_long) {
        return fetch<u32>(in);
    } else {
        const u32 base = ea_in(ea_pc_relative, Mode) ? pc_address(in) : address_register(in, field);
        if constexpr (Mode == ea_mode::indirect || Mode == ea_mode::postincrement)
            return base;
        else if constexpr (Mode == ea_mode::predecrement)
            return base - ea_step<Size>(in, field);
        else if constexpr (ea_in(ea_indexing, Mode))
            return base + m68k_ea_index(in);
        else
            return base + sign_extended(fetch<u16>(in));
    }
}

// The register moves only behind the accesses, so a bus handler still sees its old value.
template <typename Size, ea_mode Mode>
void ea_step_register(const m68k_instruction& in, ea_field field, u32 address)
{
    if constexpr (Mode == ea_mode::postincrement)
        address_register(in, field) = address + ea_step<Size>(in, field);
    else if constexpr (Mode == ea_mode::predecrement)
        address_register(in, field) = address;
}

template <typename Size, ea_mode Mode>
Size read_operand(m68k_instruction& in, ea_field field = ea_field::y)
{
    if constexpr (Mode == ea_mode::data_register) {
        return static_cast<Size>(data_register(in, field));
    } else if constexpr (Mode == ea_mode::address_register) {
        return static_cast<Size>(address_register(in, field));
    } else if constexpr (Mode == ea_mode::immediate) {
        return fetch<Size>(in);
    } else {
        u32 address = ea_address<Size, Mode>(in, field);
        const Size value = read_memory<Size>(in, address);
        ea_step_register<Size, Mode>(in, field, address);
        return value;
    }
}

template <typename Size, ea_mode Mode>
void write_operand(m68k_instruction& in, Size value, ea_field field = ea_field::y)
{
    if constexpr (Mode == ea_mode::data_register) {
        set_low_part(data_register(in, field), value);
    } else {
        u32 address = ea_address<Size, Mode>(in, field);
        write_memory(in, address, value);
        ea_step_register<Size, Mode>(in, field, address);
    }
}

template <typename Size, ea_mode Mode, typename Change>
void modify_operand(m68k_instruction& in, Change change, ea_field field = ea_field::y)
{
    if constexpr (Mode == ea_mode::data_register) {
        u32& target = data_register(in, field);
        set_low_part<Size>(target, change(static_cast<Size>(target)));
    } else {
        u32 address = ea_address<Size, Mode>(in, field);
        const Size result = change(read_memory<Size>(in, address));
        write_memory(in, address, result);
        ea_step_register<Size, Mode>(in, field, address);
    }
}
