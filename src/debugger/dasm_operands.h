// The texts of operands: effective addresses and register lists.
#pragma once

#include "common/types.h"

#include <array>

enum dasm_mode : u32 {
    dasm_data_register,
    dasm_address_register,
    dasm_indirect,
    dasm_postincrement,
    dasm_predecrement,
    dasm_displaced,
    dasm_indexed,
    dasm_special,  // the register field tells which
};

constexpr u32 dasm_ea_field(u32 mode, u32 reg)
{
    return mode << 3 | reg;
}

constexpr u32 dasm_immediate_field = dasm_ea_field(dasm_special, 4);

extern std::array<char, 24> dasm_operand_text;

// Takes the operand's extension words, and gives dasm_operand_text. An immediate operand has 1, 2 or 4 bytes, and any
// other size counts as 4.
const char* dasm_format_ea(u32 field, u32 immediate_size);

// A displacement is written as a sign and a magnitude.
struct dasm_displacement {
    char sign;
    u32 magnitude;
};

dasm_displacement dasm_take_displacement();

// Registers are numbered as in an extension word: D0-D7, then A0-A7.
const char* dasm_register_name(u32 number);

using dasm_reglist_text = std::array<char, 52>;

void dasm_reglist(u16 mask, dasm_reglist_text& text);
void dasm_reglist_predec(u16 mask, dasm_reglist_text& text);  // the mask of -(An) runs from A7 down to D0
