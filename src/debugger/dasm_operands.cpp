/*
 * Writes operands as text. dasm_format_ea picks a formatter by the six-bit field, and the
 * formatter takes the extension words it needs from the stream and prints into dasm_operand_text,
 * which the next call overwrites. Register lists go into a buffer of the caller's instead, so one
 * can be held while an address is formatted.
 */
#include "debugger/dasm_operands.h"

#include "debugger/dasm_rows.h"
#include "debugger/dasm_stream.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

// The longest fixed text, the one for an unknown mode, has 23 characters and fills this with its
// terminator. Longer output would be cut off.
std::array<char, 24> dasm_operand_text;

namespace {

constexpr std::array register_names{"d0", "d1", "d2", "d3", "d4", "d5", "d6", "d7",
                                    "a0", "a1", "a2", "a3", "a4", "a5", "a6", "a7"};

[[gnu::format(printf, 1, 2)]] void print(const char* format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(dasm_operand_text.data(), dasm_operand_text.size(), format, arguments);
    va_end(arguments);
}

// An int is wider than either size of displacement, so even -32768 has a magnitude, $8000.
dasm_displacement split_sign(int value)
{
    return {value < 0 ? '-' : '+', static_cast<u32>(std::abs(value))};
}

void displaced(u32 reg, u32)
{
    const auto [sign, magnitude] = dasm_take_displacement();
    print("%c$%04X(a%d)", sign, magnitude, reg);
}

// The displacement is shown as it stands, without working out the target.
void pc_displaced(u32, u32)
{
    const auto [sign, magnitude] = dasm_take_displacement();
    print("%c$%04X(pc)", sign, magnitude);
}

void indexed(u32 reg, u32)
{
    // Bits 15-12 number the index register, bit 11 gives its size and the low byte is signed:
    // 0x88FE with a1 gives -$02(a1,a0.l).
    const u16 word = dasm_take_word();
    const auto [sign, magnitude] = split_sign(static_cast<s8>(word));
    print("%c$%02X(a%d,%s.%c)", sign, magnitude, reg, register_names[bits(word, 15, 12)], bit(word, 11) ? 'l' : 'w');
}

void pc_indexed(u32, u32)
{
    const u16 word = dasm_take_word();
    const auto [sign, magnitude] = split_sign(static_cast<s8>(word));
    print("%c$%02X(pc,%s)", sign, magnitude, register_names[bits(word, 15, 12)]);
}

void immediate(u32, u32 size)
{
    switch (size) {
    // Even a byte takes a whole word, whose high half is dropped.
    case 1: return print("#$%02X", low_byte(dasm_take_word()));
    case 2: return print("#$%04X", dasm_take_word());
    default: return print("#$%08X", dasm_take_long());
    }
}

// In octal, a field reads as its mode and its register.
using formatter = void (*)(u32 reg, u32 immediate_size);

constexpr dasm_row<formatter> ea_rows[]{
    {000, 070, [](u32 reg, u32) { print("d%d", reg); }},
    {010, 070, [](u32 reg, u32) { print("a%d", reg); }},
    {020, 070, [](u32 reg, u32) { print("(a%d)", reg); }},
    {030, 070, [](u32 reg, u32) { print("(a%d)+", reg); }},
    {040, 070, [](u32 reg, u32) { print("-(a%d)", reg); }},
    {050, 070, displaced},
    {060, 070, indexed},
    {070, 077, [](u32, u32) { print("($%04X)", dasm_take_word()); }},
    {071, 077, [](u32, u32) { print("($%06X)", dasm_take_long()); }},
    {072, 077, pc_displaced},
    {073, 077, pc_indexed},
    {074, 077, immediate},
    {000, 000, [](u32, u32) { print("*** UNKNOWN EA MODE ***"); }},
};

// The last row, with mask 0, takes the fields 075 to 077 and ends each search.
constexpr auto dasm_ea_formatters = dasm_make_table<64>(ea_rows);

// Sixteen names and fifteen slashes make 47 characters, which fit. The mask 0x8001 reads d0/a7, or
// a7/d0 when descending.
void list_registers(u16 mask, bool descending, dasm_reglist_text& text)
{
    std::string list;
    for (int position = 0; position < 16; ++position) {
        if (bit(mask, position))
            list.append(list.empty() ? "" : "/").append(register_names[descending ? 15 - position : position]);
    }
    // The copy adds no terminator of its own. A mask of 0 gives an empty text.
    text[list.copy(text.data(), text.size() - 1)] = '\0';
}

}  // namespace

const char* dasm_format_ea(u32 field, u32 immediate_size)
{
    dasm_ea_formatters[field](bits(field, 2, 0), immediate_size);
    return dasm_operand_text.data();
}

dasm_displacement dasm_take_displacement()
{
    return split_sign(static_cast<s16>(dasm_take_word()));
}

const char* dasm_register_name(u32 number)
{
    return register_names[number];
}

void dasm_reglist(u16 mask, dasm_reglist_text& text)
{
    list_registers(mask, false, text);
}

void dasm_reglist_predec(u16 mask, dasm_reglist_text& text)
{
    list_registers(mask, true, text);
}
