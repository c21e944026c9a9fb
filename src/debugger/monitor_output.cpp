/*
 * Prints registers, memory and disassembly for the monitor. Two cursors carry the state between
 * calls: dasm_address for the listing and dbg_dump_address for the dumps. The register view ends
 * with the instruction at the PC, so it moves the listing there too.
 */
#include "debugger/monitor_output.h"

#include "cpu/m68k/m68k.h"
#include "debugger/dasm.h"

#include <string>

u32 dbg_dump_address;

namespace {

constexpr s32 longest_instruction = 10;  // bytes
constexpr u32 line_bytes = 16;
constexpr u32 dump_bytes = 8 * line_bytes;

u16 word_at(u32 address)
{
    return low_word(m68k_fetch_word(address));
}

// The marks stand on both sides of the word that was asked for.
char mark_behind(u32 address)
{
    const u32 next = address + 2;
    // The '>' is printed as the separator behind the word before: with the dump address at 0x104,
    // 0x102 is followed by '>' and 0x104 by '<'. A line's first word gets its '>' from dump_line.
    if (next == dbg_dump_address && next % line_bytes != 0)
        return '>';
    return address == (dbg_dump_address & ~1U) ? '<' : ' ';
}

char printable(u8 byte)
{
    return byte >= ' ' && byte <= '~' ? static_cast<char>(byte) : '.';
}

void dump_line(u32 start)
{
    std::printf("%06X: %c", bits(start, 23, 0), start == dbg_dump_address ? '>' : ' ');
    std::string characters;
    for (u32 offset = 0; offset < line_bytes; offset += 2) {
        const u16 word = word_at(start + offset);
        std::printf("%04X%c", word, mark_behind(start + offset));
        characters += {printable(high_byte(word)), printable(low_byte(word))};
    }
    std::printf("  %s\n", characters.c_str());
}

}  // namespace

void dbg_print_instruction(std::FILE* stream)
{
    // Decoding moves dasm_address on, so the start is kept.
    const u32 start = dasm_address;
    dasm_decode();
    std::fprintf(stream, "%06X: ", start);
    for (s32 offset = 0; offset < dasm_length; offset += 2)
        std::fprintf(stream, "%04X ", word_at(start + offset));
    // Five blanks for each absent word keep the text in one column: a 4-byte instruction gets
    // three such gaps.
    for (s32 offset = dasm_length; offset < longest_instruction; offset += 2)
        std::fputs("     ", stream);
    std::fprintf(stream, "%s\n", dasm_text.data());
}

void dbg_show_next_instruction()
{
    dasm_address = m68k_current_context.pc;
    dbg_print_instruction(stdout);
    dasm_address = m68k_current_context.pc;
}

void dbg_show_registers()
{
    const u32* d = &m68k_current_context.registers[m68k_d0];
    const u32* a = &m68k_current_context.registers[m68k_a0];
    const u16 sr = m68k_current_context.sr;
    // The active stack pointer is a7; other_sp belongs to the other mode.
    const bool supervisor = bit(sr, 13);
    std::printf("d0=%08X   d1=%08X   d2=%08X   d3=%08X   X N Z V C\n", d[0], d[1], d[2], d[3]);
    std::printf("d4=%08X   d5=%08X   d6=%08X   d7=%08X   %X %X %X %X %X\n", d[4], d[5], d[6], d[7], bit(sr, 4),
                bit(sr, 3), bit(sr, 2), bit(sr, 1), bit(sr, 0));
    std::printf("a0=%08X   a1=%08X   a2=%08X   a3=%08X   intmask=%X\n", a[0], a[1], a[2], a[3], bits(sr, 10, 8));
    std::printf("a4=%08X   a5=%08X   a6=%08X   a7=%08X   %csp=%08X\n", a[4], a[5], a[6], a[7], supervisor ? 'u' : 's',
                m68k_current_context.other_sp);
    dbg_show_next_instruction();
}

void dbg_dump_memory()
{
    // Whole lines are shown: from 0x1234 the dump covers 0x1230 to 0x12AF, and the next starts at
    // 0x12B4. The cursor moves only after the loop, because the marks are compared with it.
    const u32 start = dbg_dump_address & ~(line_bytes - 1);
    for (u32 offset = 0; offset < dump_bytes; offset += line_bytes)
        dump_line(start + offset);
    dbg_dump_address += dump_bytes;
}
