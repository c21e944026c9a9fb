/*
 * Checks the disassembler's text and length for chosen words, then for all 65536 opcodes. Each
 * check stores words at test_origin, points dasm_address there, calls dasm_decode and reads the
 * result from the globals dasm_text, dasm_length and dasm_address. The test machine must be
 * started first, since it maps the memory that is decoded. The last test lets the processor run
 * the same words and compares where both end up.
 */
#include "debugger/dasm.h"

#include "cpu/m68k/m68k.h"
#include "debugger/test_machine.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Leaves dasm_address behind the instruction, which the callers check. Memory is not cleared
// between calls, so words of an earlier call may still follow the ones given here. The text is
// copied into a string and outlives the next decoding.
std::string disassemble(const std::vector<u16>& words)
{
    store_words(test_origin, words);
    dasm_address = test_origin;
    dasm_decode();
    return dasm_text.data();
}

struct text_case {
    // The whole instruction with its extension words: a missing or surplus word fails the length
    // check.
    std::vector<u16> words;
    const char* text;
};

void expect_texts(const std::vector<text_case>& cases)
{
    start_test_machine();
    for (const auto& [words, text] : cases) {
        EXPECT_EQ(disassemble(words), text);
        // Three words, such as 3178 8002 0004, must give a length of 6 and leave the address at
        // 0x1006.
        EXPECT_EQ(dasm_length, 2 * std::ssize(words)) << text;
        EXPECT_EQ(dasm_address, test_origin + dasm_length) << text;
    }
}

// True where the next PC is not simply the end of the instruction: 0x6000-0x6FFF, 0x4E80-0x4EFF,
// and RTE, RTS and RTR. DBcc is left out, because its displacement of 2 in the last test leads to
// the next instruction anyway.
bool changes_the_flow(u16 opcode)
{
    const bool branch = bits(opcode, 15, 12) == 6;
    const bool jsr_or_jmp = (opcode & 0xFF80) == 0x4E80;
    const bool returns = opcode == 0x4E73 || opcode == 0x4E75 || opcode == 0x4E77;
    return branch || jsr_or_jmp || returns;
}

}  // namespace

TEST(dasm, each_addressing_mode_has_its_text)
{
    // Displacements are signed, so 0x8000 reads as -$8000 and the low byte 0xFE as -$02. In the
    // index word 0xA810, bit 15 picks an address register, bits 14-12 give number 2 and bit 11
    // makes it long: a2.l. A byte immediate takes the low half of its word, so 0xAB12 gives $12.
    expect_texts({
        {{0x3409}, "move    a1,d2"},
        {{0x1AD3}, "move.b  (a3),(a5)+"},
        {{0x2F2E, 0x8000}, "move.l  -$8000(a6),-(a7)"},
        {{0x2070, 0x10FE}, "move.l  -$02(a0,d1.w),a0"},
        {{0x2073, 0xA810}, "move.l  +$10(a3,a2.l),a0"},
        {{0x3178, 0x8002, 0x0004}, "move    ($8002),+$0004(a0)"},
        {{0x23F9, 0x0000, 0x0200, 0xFFFF, 0x0010}, "move.l  ($000200),($FFFF0010)"},
        {{0x41FA, 0xFFF0}, "lea     -$0010(pc),a0"},
        {{0x4EFB, 0xF880}, "jmp     -$80(pc,a7)"},
        {{0x103C, 0xAB12}, "move.b  #$12,d0"},
        {{0x303C, 0x1234}, "move    #$1234,d0"},
        {{0x203C, 0x1234, 0x5678}, "move.l  #$12345678,d0"},
        {{0x4A3D}, "tst.b   *** UNKNOWN EA MODE ***"},
    });
}

TEST(dasm, each_form_of_instruction_has_its_text)
{
    // Branch targets count from the word after the opcode: 51C8 FFFE at 0x1000 gives 0x1002 - 2 =
    // 0x1000. A register list before -(a7) has its bits reversed, so 0xC002 means d0, d1 and a6,
    // and is printed from bit 0 upwards. A count field of 0 in ADDQ and the shifts stands for 8.
    expect_texts({
        {{0x0000, 0x0012}, "or.b    #$12,d0"},
        {{0x023C, 0x00FE}, "and.b   #$FE,ccr"},
        {{0x0A7C, 0x2700}, "eor     #$2700,sr"},
        {{0x0CA8, 0x0001, 0x0002, 0x0004}, "cmp.l   #$00010002,+$0004(a0)"},
        {{0x08E9, 0xFF07, 0x0002}, "bset    #$07,+$0002(a1)"},
        {{0x0742}, "bchg    d3,d2"},
        {{0x0509, 0xFFFE}, "movep   -$0002(a1),d2"},
        {{0x05C9, 0x0002}, "movep.l d2,+$0002(a1)"},
        {{0x4083}, "negx.l  d3"},
        {{0x40C1}, "move    sr,d1"},
        {{0x44FC, 0x001F}, "move.b  #$1F,ccr"},
        {{0x4590}, "chk     (a0),d2"},
        {{0x4801}, "nbcd.b  d1"},
        {{0x4845}, "swap    d5"},
        {{0x4855}, "pea     (a5)"},
        {{0x48C6}, "ext.l   d6"},
        {{0x48E7, 0xC002}, "movem.l a6/d1/d0,-(a7)"},
        {{0x48A8, 0x4003, 0x0008}, "movem   d0/d1/a6,+$0008(a0)"},
        {{0x4CDF, 0x8180}, "movem.l (a7)+,d7/a0/a7"},
        {{0x4C90, 0x0000}, "movem   (a0),"},
        {{0x4AC0}, "tas     d0"},
        {{0x4AFC}, "illegal"},
        {{0x4E4F}, "trap    #15"},
        {{0x4E56, 0xFFF8}, "link    a6,-#$0008"},
        {{0x4E6B}, "move.l  usp,a3"},
        {{0x4E72, 0x2300}, "stop    #$2300"},
        {{0x4E75}, "rts"},
        {{0x5088}, "add.l   #8,a0"},
        {{0x5741}, "sub     #3,d1"},
        {{0x51D2}, "sf      (a2)"},
        {{0x51C8, 0xFFFE}, "dbra    d0,($001000)"},
        {{0x5DCB, 0x0100}, "dblt    d3,($001102)"},
        {{0x6000, 0x0010}, "bra     ($001012)"},
        {{0x6100, 0x8000}, "bsr     ($FFFF9002)"},
        {{0x67FE}, "beq     ($001000)"},
        {{0x7680}, "moveq   #$80,d3"},
        {{0x83FC, 0x000A}, "divs    #$000A,d1"},
        {{0x8509}, "sbcd    -(a1),-(a2)"},
        {{0x9250}, "sub     (a0),d1"},
        {{0x9541}, "subx    d1,d2"},
        {{0xB3C2}, "cmp.l   d2,a1"},
        {{0xB509}, "cmp.b   (a1)+,(a2)+"},
        {{0xB581}, "eor.l   d2,d1"},
        {{0xC300}, "abcd  d0,d1"},
        {{0xC34A}, "exg     a1,a2"},
        {{0xC58B}, "exg     d2,a3"},
        {{0xD511}, "add.b   d2,(a1)"},
        {{0xD589}, "addx.l  -(a1),-(a2)"},
        {{0xE108}, "lsl.b   #$08,d0"},
        {{0xE4B1}, "roxr.l  d2,d1"},
        {{0xE7D0}, "rol     (a0)"},
    });
}

TEST(dasm, words_that_are_no_68000_instruction_still_get_a_text)
{
    // The length is checked here too: RTD and MOVEC take their extension word along, while an
    // unrecognized word counts as two bytes, so a listing can go on behind it.
    expect_texts({
        {{0x42C0}, "move.b  ccr,d0"},
        {{0x4E74, 0x0004}, "rtd     +#$0004"},
        {{0x4E7A, 0x9801}, "movec   vbr,a1"},
        {{0x4E7B, 0x2002}, "movec   d2,???"},
        {{0x067C, 0x2700}, "add     #$2700,"},
        {{0x8140}, "*** NOT RECOGNIZED ***"},
        {{0x00C0}, "unrecognized"},
        {{0x4E78}, "unrecognized"},
        {{0x7100}, "unrecognized"},
        {{0xA000}, "unrecognized"},
        {{0xE8C0}, "unrecognized"},
    });
}

TEST(dasm, btst_takes_one_word_for_an_immediate_operand)
{
    // The operand is a byte in the low half of its word, so 0x1234 gives $34. The second case has
    // the bit number in a word before it, which makes six bytes in all.
    expect_texts({
        {{0x033C, 0x1234}, "btst    d1,#$34"},
        {{0x083C, 0x0003, 0x1234}, "btst    #$03,#$34"},
    });
}

TEST(dasm, the_text_of_every_opcode_fits_its_buffers)
{
    start_test_machine();
    // All ones give the longest register lists and addresses.
    const std::string longest = "movem.l d0/d1/d2/d3/d4/d5/d6/d7/a0/a1/a2/a3/a4/a5/a6/a7,*** UNKNOWN EA MODE ***";
    EXPECT_EQ(disassemble({0x48FF, 0xFFFF}), longest);

    // The counter is wider than an opcode, because a u16 would wrap from 0xFFFF to 0 and the loop
    // would not end.
    for (u32 opcode = 0; opcode <= 0xFFFF; ++opcode) {
        const std::string text = disassemble({low_word(opcode), 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF});
        ASSERT_FALSE(text.empty()) << std::hex << opcode;
        // A text that was cut short would show an opening bracket without its partner, or just
        // three of the six asterisks that enclose a message.
        ASSERT_EQ(std::ranges::count(text, '('), std::ranges::count(text, ')')) << text;
        ASSERT_EQ(std::ranges::count(text, '*') % 6, 0) << text;
        // The longest 68000 instruction has an opcode and two long operands, 2 + 4 + 4 bytes,
        // which is why four words follow each opcode above.
        ASSERT_LE(dasm_length, 10) << text;
    }
}

TEST(dasm, an_instruction_is_as_long_as_the_step_that_the_core_takes)
{
    // With a 2 in every word and register, CHK and the divisions pass, DBcc goes to the next instruction either way,
    // and every exception leads to one address.
    constexpr u32 exception_pc = 0x00020002;
    // One region answers every 24-bit address with 2, and the empty entry ends the list. A vector
    // read as two such words gives the address 0x00020002. Instruction fetches still come from the
    // test memory.
    static constexpr m68k_read_region twos[]{{0, 0xFFFFFF, [](u32, const m68k_read_region&) { return 2U; }}, {}};
    start_test_machine();
    m68k_context start = m68k_current_context;
    start.read_byte_regions = start.read_word_regions = twos;
    start.write_byte_regions = start.write_word_regions = nullptr;
    start.reset_routine = [] {};
    // This includes the stack pointer, which thus stays even and raises no address error.
    start.registers.fill(2);

    int compared = 0;
    for (u32 opcode = 0; opcode <= 0xFFFF; ++opcode) {
        // Each opcode starts from the same registers, PC and status, whatever the one before has
        // changed.
        m68k_set_context(start);
        const std::string text = disassemble({low_word(opcode), 2, 2, 2, 2});
        // The first instruction uses up a budget of one cycle, so exactly one is run.
        m68k_exec(1);
        if (m68k_current_context.pc == exception_pc || changes_the_flow(opcode))
            continue;
        ASSERT_EQ(dasm_address, m68k_current_context.pc) << std::hex << opcode << ' ' << text;
        ASSERT_TRUE(text != "unrecognized" && text.find('*') == std::string::npos) << std::hex << opcode;
        ++compared;
    }
    // The legal words, less the branches, JSR and JMP, the three returns and TRAP.
    EXPECT_EQ(compared, 46216 - 4096 - 2 * 28 - 3 - 16);
}
