// The twelve addressing modes: their classes and their times.
#pragma once

#include "cpu/m68k/sizes.h"

#include <array>

// In the order of their encoding. From absolute_short on the mode field is 7, and the register field tells them apart.
enum class ea_mode {
    data_register,
    address_register,
    indirect,
    postincrement,
    predecrement,
    displacement,
    indexed,
    absolute_short,
    absolute_long,
    pc_displacement,
    pc_indexed,
    immediate,
};

constexpr int ea_mode_count = 12;

// A set of modes, one bit for each.
using ea_class = u32;

constexpr ea_class ea_only(ea_mode mode)
{
    return 1U << static_cast<int>(mode);
}

constexpr bool ea_in(ea_class modes, ea_mode mode)
{
    return (modes & ea_only(mode)) != 0;
}

constexpr ea_class ea_registers = ea_only(ea_mode::data_register) | ea_only(ea_mode::address_register);
constexpr ea_class ea_stepping = ea_only(ea_mode::postincrement) | ea_only(ea_mode::predecrement);
constexpr ea_class ea_indexing = ea_only(ea_mode::indexed) | ea_only(ea_mode::pc_indexed);
constexpr ea_class ea_pc_relative = ea_only(ea_mode::pc_displacement) | ea_only(ea_mode::pc_indexed);

constexpr ea_class ea_all = (1U << ea_mode_count) - 1;
constexpr ea_class ea_memory = ea_all & ~ea_registers & ~ea_only(ea_mode::immediate);
constexpr ea_class ea_data = ea_all & ~ea_only(ea_mode::address_register);
constexpr ea_class ea_control = ea_memory & ~ea_stepping;
constexpr ea_class ea_alterable = (ea_registers | ea_memory) & ~ea_pc_relative;
constexpr ea_class ea_data_alterable = ea_data & ea_alterable;
constexpr ea_class ea_memory_alterable = ea_memory & ea_alterable;
constexpr ea_class ea_control_alterable = ea_control & ea_alterable;

// The cycles that it takes to form an address and to read the operand there.
template <typename Size>
constexpr int ea_time(ea_mode mode)
{
    constexpr std::array<int, ea_mode_count> word_times{0, 0, 4, 4, 6, 8, 10, 8, 12, 8, 10, 4};
    return ea_in(ea_registers, mode) ? 0 : word_times[static_cast<int>(mode)] + by_size<Size>(0, 4);
}

// Most instructions that change their operand differ only in what they take on a register.
template <typename Size>
constexpr int modify_time(ea_mode mode, int on_register)
{
    return ea_in(ea_registers, mode) ? on_register : by_size<Size>(8, 12) + ea_time<Size>(mode);
}
