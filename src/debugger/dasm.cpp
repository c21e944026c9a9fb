/*
 * Turns one 68000 instruction into a line of text. dasm_decode takes the opcode word from the
 * stream and divides it by 64 to index a table of handlers, which is built at compile time from
 * opcode_rows. The handler reads its fields straight from dasm_opcode, takes extension words from
 * the stream and prints into dasm_text. Taking a word moves dasm_address, so operands must be
 * taken in the order in which they lie in the code, whatever order they are printed in. Formatted
 * addresses share one buffer, so the first of two must be copied before the second is formatted.
 */
#include "debugger/dasm.h"

#include "debugger/dasm_operands.h"
#include "debugger/dasm_rows.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>

std::array<char, 80> dasm_text;

namespace {

using handler = void (*)();

// A text that a row of the decode map hands to its handler, as a template argument.
struct literal {
    // Length counts the terminator, so a text can have up to 23 characters. A longer one runs past
    // the array and fails to compile, since template arguments are constants.
    template <std::size_t Length>
    constexpr literal(const char (&characters)[Length])
    {
        std::copy_n(characters, Length, text);
    }

    // A template argument needs public members. The zero fill makes equal texts equal arguments,
    // which share one instance.
    char text[24]{};
};

// The fields of the opcode word.

u32 ea_field()
{
    return bits(dasm_opcode, 5, 0);
}

u32 ea_mode()
{
    return bits(dasm_opcode, 5, 3);
}

u32 low_register()
{
    return bits(dasm_opcode, 2, 0);
}

u32 high_register()
{
    return bits(dasm_opcode, 11, 9);
}

// The three-bit field holds 1 to 7 as they are, and 0 stands for 8.
u32 quick_data()
{
    return high_register() == 0 ? 8 : high_register();
}

bool ea_is_register()
{
    return ea_mode() <= dasm_address_register;
}

// Declared ahead, because the handlers call it while the table it reads is built from rows that
// name those handlers.
u32 immediate_size();  // by the opcode's group, as the decode map below says

// The result points into the shared operand buffer and holds until the next call.
const char* format_ea(u32 field)
{
    return dasm_format_ea(field, immediate_size());
}

// Takes the operand's extension words as well, so a handler must first take any word that lies
// before them, such as a bit number or a register mask.
const char* take_ea()
{
    return format_ea(ea_field());
}

// Mnemonics. The word size has no suffix.

std::string sized(const std::string& name)
{
    // Size 3 has no place here and would read past the array. The decode map keeps such opcodes
    // away from the handlers that call this.
    constexpr std::array suffixes{".b", "", ".l"};
    return name + suffixes[bits(dasm_opcode, 7, 6)];
}

std::string word_or_long(const std::string& name)
{
    // EXT, MOVEM and MOVEP tell their two sizes apart by bit 6 alone.
    return bit(dasm_opcode, 6) ? name + ".l" : name;
}

// Conditions 0 and 1 go by other names in each family.
std::string conditional(const std::string& stem, const char* always, const char* never)
{
    const std::array names{always, never, "hi", "ls", "cc", "cs", "ne", "eq",
                           "vc",   "vs",  "pl", "mi", "ge", "lt", "gt", "le"};
    return stem + names[bits(dasm_opcode, 11, 8)];
}

const char* bit_operation()
{
    constexpr std::array names{"btst", "bchg", "bclr", "bset"};
    return names[bits(dasm_opcode, 7, 6)];
}

std::string shift_operation(u32 kind)
{
    // Bit 8 gives the direction in both forms. The kind is passed in because it lies in bits 4-3
    // for a register and in bits 10-9 for memory.
    constexpr std::array stems{"as", "ls", "rox", "ro"};
    return std::string(stems[kind]) + (bit(dasm_opcode, 8) ? 'l' : 'r');
}

// The mnemonic takes eight columns.
[[gnu::format(printf, 2, 3)]] void print(const std::string& name, const char* operand_format, ...)
{
    // The names in use have at most seven characters, so the operands start at column 8 with a
    // blank before them. They may point into the shared operand buffer, as the text goes to
    // another one.
    const int column = std::snprintf(dasm_text.data(), dasm_text.size(), "%-8s", name.c_str());
    std::va_list operands;
    va_start(operands, operand_format);
    std::vsnprintf(dasm_text.data() + column, dasm_text.size() - column, operand_format, operands);
    va_end(operands);
}

// Forms that many instructions share.

template <literal Text>
void plain()
{
    std::snprintf(dasm_text.data(), dasm_text.size(), "%s", Text.text);
}

// Takes nothing beyond the opcode, so a listing goes on with the very next word.
constexpr handler dasm_unrecognized = plain<"unrecognized">;

// The format has one %s for the address, so a fixed operand such as sr can stand on either side of
// it.
template <literal Name, literal Operands = "%s">
void with_ea()
{
    print(Name.text, Operands.text, take_ea());
}

template <literal Name, literal Operands>
void with_register()
{
    print(Name.text, Operands.text, low_register());
}

template <literal Name>
void unary()
{
    print(sized(Name.text), "%s", take_ea());
}

// Kind is the letter of the register that bits 11-9 number: d for data or a for address.
template <literal Name, char Kind>
void ea_to_register()
{
    print(Name.text, "%s,%c%d", take_ea(), Kind, high_register());
}

template <literal Name>
void ea_to_data()
{
    print(sized(Name.text), "%s,d%d", take_ea(), high_register());
}

template <literal Name>
void data_to_ea()
{
    print(sized(Name.text), "d%d,%s", high_register(), take_ea());
}

// Lines 0 to 3.

// As a destination, the immediate mode names the status register.
template <literal Name, literal ByteStatus = "", literal WordStatus = "">
void immediate_to_ea()
{
    const std::array<const char*, 3> status{ByteStatus.text, WordStatus.text, ""};
    // The immediate lies before the destination's extension words, and the copy keeps it when
    // take_ea overwrites the buffer. Opcode 0x003C with the word 0x0005 gives or.b #$05,ccr.
    const std::string source = format_ea(dasm_immediate_field);
    print(sized(Name.text), "%s,%s", source.c_str(),
          ea_field() == dasm_immediate_field ? status[bits(dasm_opcode, 7, 6)] : take_ea());
}

void bit_by_number()
{
    // Taken in a statement of its own, since it lies before the address's words and the order in
    // which arguments are evaluated is not fixed.
    const u8 number = low_byte(dasm_take_word());
    print(bit_operation(), "#$%02X,%s", number, take_ea());
}

void bit_by_register_or_movep()
{
    if (ea_mode() != dasm_address_register)
        return print(bit_operation(), "d%d,%s", high_register(), take_ea());

    // Mode 1 marks MOVEP here. Its memory operand is a displacement from an address register, so
    // the field is rebuilt in that mode. Bit 7 gives the direction: 0x0108 loads d0 from memory
    // and 0x0188 stores it.
    const char* memory = format_ea(dasm_ea_field(dasm_displaced, low_register()));
    if (bit(dasm_opcode, 7))
        print(word_or_long("movep"), "d%d,%s", high_register(), memory);
    else
        print(word_or_long("movep"), "%s,d%d", memory, high_register());
}

template <literal Name>
void move()
{
    // Copied, because formatting the destination reuses the buffer. The source's words also come
    // first in the code.
    const std::string source = take_ea();
    // The destination keeps its register above its mode, the reverse of the source, so the field
    // is put together anew. 0x2F08 has register 7 and mode 4 there and gives move.l a0,-(a7).
    print(Name.text, "%s,%s", source.c_str(), format_ea(dasm_ea_field(bits(dasm_opcode, 8, 6), high_register())));
}

// Line 4.

void swap_or_pea()
{
    ea_is_register() ? with_register<"swap", "d%d">() : with_ea<"pea">();
}

void tas_or_illegal()
{
    // The immediate mode makes no sense for TAS, and its opcode, 0x4AFC, is ILLEGAL.
    ea_field() == dasm_immediate_field ? plain<"illegal">() : with_ea<"tas">();
}

void ext_or_movem_store()
{
    if (ea_mode() == dasm_data_register)
        return print(word_or_long("ext"), "d%d", low_register());

    // The register mask follows the opcode directly, so it is taken before the address's words.
    // Predecrement reverses the mask: bit 0 is a7 there and d0 in the other modes.
    dasm_reglist_text list;
    (ea_mode() == dasm_predecrement ? dasm_reglist_predec : dasm_reglist)(dasm_take_word(), list);
    print(word_or_long("movem"), "%s,%s", list.data(), take_ea());
}

void movem_load()
{
    dasm_reglist_text list;
    // The mask is taken first although it is printed last, since it precedes the address's words.
    dasm_reglist(dasm_take_word(), list);
    print(word_or_long("movem"), "%s,%s", take_ea(), list.data());
}

void trap()
{
    print("trap", "#%d", bits(dasm_opcode, 3, 0));
}

void link_frame()
{
    const auto [sign, magnitude] = dasm_take_displacement();
    print("link", "a%d,%c#$%04X", low_register(), sign, magnitude);
}

void stop()
{
    print("stop", "#$%04X", dasm_take_word());
}

void rtd()
{
    const auto [sign, magnitude] = dasm_take_displacement();
    print("rtd", "%c#$%04X", sign, magnitude);
}

// An unknown code still gives a text, and movec has taken its word by then, so the listing stays
// in step.
const char* control_register_name(u32 code)
{
    switch (code) {
    case 0x000: return "sfc";
    case 0x001: return "dfc";
    case 0x800: return "usp";
    case 0x801: return "vbr";
    default: return "???";
    }
}

void movec()
{
    // Bits 15-12 number the general register and bits 11-0 the control register. Bit 0 of the
    // opcode gives the direction: 0x4E7B writes the control register and 0x4E7A reads it.
    const u16 word = dasm_take_word();
    const char* control = control_register_name(bits(word, 11, 0));
    const char* general = dasm_register_name(bits(word, 15, 12));
    const bool to_control = bit(dasm_opcode, 0);
    print("movec", "%s,%s", to_control ? general : control, to_control ? control : general);
}

// Lines 5 to 7.

template <literal Name>
void quick()
{
    print(sized(Name.text), "#%d,%s", quick_data(), take_ea());
}

u32 take_branch_target()
{
    // A displacement counts from its own word, so the address is kept before the word is taken.
    // With the word 0xFFFC at 0x1002 the target is 0x0FFE.
    const u32 base = dasm_address;
    return base + static_cast<s16>(dasm_take_word());
}

void scc_or_dbcc()
{
    // Mode 1 marks DBcc. Its condition 1 never holds, so the loop depends on the counter alone and
    // goes by the name dbra.
    if (ea_mode() == dasm_address_register)
        print(conditional("db", "t", "ra"), "d%d,($%06X)", low_register(), take_branch_target());
    else
        print(conditional("s", "t", "f"), "%s", take_ea());
}

void branch()
{
    // The low byte is a signed displacement from the word after the opcode, where dasm_address
    // already stands, and 0 means that a whole word follows. 0x60FE at 0x1000 branches to itself:
    // 0x1002 - 2 = 0x1000.
    const auto displacement = static_cast<s8>(dasm_opcode);
    const u32 target = displacement == 0 ? take_branch_target() : dasm_address + displacement;
    print(conditional("b", "ra", "sr"), "($%06X)", target);
}

void moveq()
{
    // Shown as the raw byte, so -1 reads #$FF although the instruction extends it to 32 bits.
    print("moveq", "#$%02X,d%d", low_byte(dasm_opcode), high_register());
}

// Lines 8 to D. An operation from a data register to memory leaves the register modes to other instructions.

template <literal Name, handler OnData, handler OnAddress>
void data_to_memory()
{
    if (!ea_is_register())
        return data_to_ea<Name>();
    // Just modes 0 and 1 get here, so the mode itself picks the entry.
    constexpr std::array register_forms{OnData, OnAddress};
    register_forms[ea_mode()]();
}

constexpr literal data_pair = "d%d,d%d";
constexpr literal predecrement_pair = "-(a%d),-(a%d)";

// The low register is the source and the high one the destination: 0xB308 gives cmp.b (a0)+,(a1)+.
template <literal Name, literal Operands>
void sized_pair()
{
    print(sized(Name.text), Operands.text, low_register(), high_register());
}

// The one form whose operands begin short of the eighth column.
template <literal Name>
void decimal_in_registers()
{
    std::snprintf(dasm_text.data(), dasm_text.size(), "%s  d%d,d%d", Name.text, low_register(), high_register());
}

template <literal Name>
void decimal_in_memory()
{
    print(Name.text, predecrement_pair.text, low_register(), high_register());
}

// The letters come from the decode map, where bits 7-6 and the mode tell the kinds apart: 0xC140
// swaps two data registers, 0xC148 two address registers and 0xC188 one of each.
template <char First, char Second>
void exg()
{
    print("exg", "%c%d,%c%d", First, high_register(), Second, low_register());
}

// In mode 0 the extended operation works on two data registers, and in mode 1 on memory through
// predecrement. The other modes are the plain operation.
template <literal Name, literal Extended>
constexpr handler memory_or_extended =
    data_to_memory<Name, sized_pair<Extended, data_pair>, sized_pair<Extended, predecrement_pair>>;

template <literal Name, literal Decimal>
constexpr handler memory_or_decimal = data_to_memory<Name, decimal_in_registers<Decimal>, decimal_in_memory<Decimal>>;

constexpr handler not_recognized = plain<"*** NOT RECOGNIZED ***">;

// Line E.

void shift_register()
{
    // Bits 11-9 give the count, as a register number if bit 5 is set and otherwise as the count
    // itself, with 0 for 8. 0xE188 gives lsl.l #$08,d0.
    const std::string name = sized(shift_operation(bits(dasm_opcode, 4, 3)));
    if (bit(dasm_opcode, 5))
        print(name, "d%d,d%d", high_register(), low_register());
    else
        print(name, "#$%02X,d%d", quick_data(), low_register());
}

void shift_memory()
{
    // A memory shift moves one word by one place, so neither a count nor a suffix is printed.
    print(shift_operation(bits(dasm_opcode, 10, 9)), "%s", take_ea());
}

// The decode map.

constexpr dasm_row<handler> rows_4e40[]{
    {0x00, 0x30, trap},
    {0x10, 0x38, link_frame},
    {0x18, 0x38, with_register<"unlk", "a%d">},
    {0x20, 0x38, with_register<"move.l", "a%d,usp">},
    {0x28, 0x38, with_register<"move.l", "usp,a%d">},
    {0x30, 0x3F, plain<"reset">},
    {0x31, 0x3F, plain<"nop">},
    {0x32, 0x3F, stop},
    {0x33, 0x3F, plain<"rte">},
    {0x34, 0x3F, rtd},
    {0x35, 0x3F, plain<"rts">},
    {0x36, 0x3F, plain<"trapv">},
    {0x37, 0x3F, plain<"rtr">},
    {0x3A, 0x3E, movec},
    {0x00, 0x00, dasm_unrecognized},
};

// Only the low six bits are matched, so the patterns leave out 0x4E40. The last row has mask 0 and
// ends each search.
constexpr auto dasm_4e40_handlers = dasm_make_table<64>(rows_4e40);

void group_4e40()
{
    dasm_4e40_handlers[ea_field()]();
}

// What 64 neighbouring opcode words share. The immediate size is looked up for each address but
// matters only when its mode is immediate.
struct opcode_group {
    u8 immediate_size;
    handler print;
};

// The words of a group differ only in their low six bits, the address field. The masks of the rows
// therefore leave those bits out, and a choice by mode is made inside the handler.
constexpr u32 group_words = 64;
constexpr u32 group_count = 0x10000 / group_words;
constexpr u8 by_field = 0xFF;  // the size is in bits 7-6

// The rows that have both of bits 7-6 set stand before those that have a size there.
constexpr dasm_row<opcode_group> opcode_rows[]{
    {0x0100, 0xF1C0, {1, bit_by_register_or_movep}},  // BTST alone can have an immediate operand
    {0x0100, 0xF100, {0, bit_by_register_or_movep}},
    {0x0800, 0xFFC0, {1, bit_by_number}},
    {0x0800, 0xFF00, {0, bit_by_number}},
    {0x00C0, 0xF0C0, {0, dasm_unrecognized}},
    {0x0000, 0xFF00, {by_field, immediate_to_ea<"or", "ccr", "sr">}},
    {0x0200, 0xFF00, {by_field, immediate_to_ea<"and", "ccr", "sr">}},
    {0x0400, 0xFF00, {by_field, immediate_to_ea<"sub">}},
    {0x0600, 0xFF00, {by_field, immediate_to_ea<"add">}},
    {0x0A00, 0xFF00, {by_field, immediate_to_ea<"eor", "ccr", "sr">}},
    {0x0C00, 0xFF00, {by_field, immediate_to_ea<"cmp">}},

    {0x1000, 0xF000, {1, move<"move.b">}},
    {0x2000, 0xF000, {4, move<"move.l">}},
    {0x3000, 0xF000, {2, move<"move">}},

    {0x40C0, 0xFFC0, {2, with_ea<"move", "sr,%s">}},
    {0x42C0, 0xFFC0, {1, with_ea<"move.b", "ccr,%s">}},
    {0x44C0, 0xFFC0, {1, with_ea<"move.b", "%s,ccr">}},
    {0x46C0, 0xFFC0, {2, with_ea<"move", "%s,sr">}},
    {0x4AC0, 0xFFC0, {1, tas_or_illegal}},
    {0x4000, 0xFF00, {by_field, unary<"negx">}},
    {0x4200, 0xFF00, {by_field, unary<"clr">}},
    {0x4400, 0xFF00, {by_field, unary<"neg">}},
    {0x4600, 0xFF00, {by_field, unary<"not">}},
    {0x4A00, 0xFF00, {by_field, unary<"tst">}},
    {0x4180, 0xF1C0, {2, ea_to_register<"chk", 'd'>}},
    {0x41C0, 0xF1C0, {4, ea_to_register<"lea", 'a'>}},
    {0x4800, 0xFFC0, {1, with_ea<"nbcd.b">}},
    {0x4840, 0xFFC0, {4, swap_or_pea}},
    {0x4880, 0xFFC0, {2, ext_or_movem_store}},
    {0x48C0, 0xFFC0, {4, ext_or_movem_store}},
    {0x4C80, 0xFFC0, {2, movem_load}},
    {0x4CC0, 0xFFC0, {4, movem_load}},
    {0x4E40, 0xFFC0, {2, group_4e40}},
    {0x4E80, 0xFFC0, {0, with_ea<"jsr">}},
    {0x4EC0, 0xFFC0, {0, with_ea<"jmp">}},

    {0x50C0, 0xF0C0, {0, scc_or_dbcc}},
    {0x5000, 0xF100, {by_field, quick<"add">}},
    {0x5100, 0xF100, {by_field, quick<"sub">}},
    {0x6000, 0xF000, {0, branch}},
    {0x7000, 0xF100, {4, moveq}},

    {0x80C0, 0xF1C0, {2, ea_to_register<"divu", 'd'>}},
    {0x81C0, 0xF1C0, {2, ea_to_register<"divs", 'd'>}},
    {0x8000, 0xF100, {by_field, ea_to_data<"or">}},
    {0x8100, 0xF1C0, {1, memory_or_decimal<"or", "sbcd">}},
    {0x8100, 0xF100, {by_field, data_to_memory<"or", not_recognized, not_recognized>}},

    {0x90C0, 0xF1C0, {2, ea_to_register<"sub", 'a'>}},
    {0x91C0, 0xF1C0, {4, ea_to_register<"sub.l", 'a'>}},
    {0x9000, 0xF100, {by_field, ea_to_data<"sub">}},
    {0x9100, 0xF100, {by_field, memory_or_extended<"sub", "subx">}},

    {0xB0C0, 0xF1C0, {2, ea_to_register<"cmp", 'a'>}},
    {0xB1C0, 0xF1C0, {4, ea_to_register<"cmp.l", 'a'>}},
    {0xB000, 0xF100, {by_field, ea_to_data<"cmp">}},
    {0xB100, 0xF100, {by_field, data_to_memory<"eor", data_to_ea<"eor">, sized_pair<"cmp", "(a%d)+,(a%d)+">>}},

    {0xC0C0, 0xF1C0, {2, ea_to_register<"mulu", 'd'>}},
    {0xC1C0, 0xF1C0, {2, ea_to_register<"muls", 'd'>}},
    {0xC000, 0xF100, {by_field, ea_to_data<"and">}},
    {0xC100, 0xF1C0, {1, memory_or_decimal<"and", "abcd">}},
    {0xC140, 0xF1C0, {2, data_to_memory<"and", exg<'d', 'd'>, exg<'a', 'a'>>}},
    {0xC180, 0xF1C0, {4, data_to_memory<"and", data_to_ea<"and">, exg<'d', 'a'>>}},

    {0xD0C0, 0xF1C0, {2, ea_to_register<"add", 'a'>}},
    {0xD1C0, 0xF1C0, {4, ea_to_register<"add.l", 'a'>}},
    {0xD000, 0xF100, {by_field, ea_to_data<"add">}},
    {0xD100, 0xF100, {by_field, memory_or_extended<"add", "addx">}},

    {0xE0C0, 0xF8C0, {2, shift_memory}},
    {0xE8C0, 0xF8C0, {0, dasm_unrecognized}},
    {0xE000, 0xF000, {by_field, shift_register}},

    {0x0000, 0x0000, {0, dasm_unrecognized}},
};

// The first match wins, so a narrow row must stand before a wider one that covers it, as 0x4AC0
// does before 0x4A00. The last row, with mask 0, makes each search end.
constexpr auto groups = dasm_make_table<group_count>(opcode_rows, group_words);

constexpr auto dasm_opcode_handlers = [] {
    std::array<handler, group_count> handlers{};
    for (u32 group = 0; group < group_count; ++group)
        handlers[group] = groups[group].print;
    return handlers;
}();

constexpr auto dasm_operand_size = [] {
    std::array<u8, group_count> sizes{};
    for (u32 group = 0; group < group_count; ++group) {
        const u8 size = groups[group].immediate_size;
        // Size bits 0, 1 and 2 give 1, 2 and 4 bytes. Group 0x0640 has 1 there, so its immediate
        // has 2 bytes.
        sizes[group] = size == by_field ? 1 << bits(group * group_words, 7, 6) : size;
    }
    return sizes;
}();

u32 immediate_size()
{
    // Goes by the current opcode, so it holds only once dasm_decode has stored that.
    return dasm_operand_size[dasm_opcode / group_words];
}

}  // namespace

void dasm_decode()
{
    // Cleared before the first take, so that the opcode's own two bytes are counted.
    dasm_length = 0;
    dasm_opcode = dasm_take_word();
    // 0x4E71 / 64 is 313, the group that starts at 0x4E40, whose handler then looks up 0x31 and
    // prints nop.
    dasm_opcode_handlers[dasm_opcode / group_words]();
}
