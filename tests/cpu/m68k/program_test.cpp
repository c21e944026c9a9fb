/*
 * Gives the core program region lists of its own, or sends it out of the rig's, and checks where
 * it goes on fetching. The lists hold pointers into vectors, so these must live as long as code
 * runs from them.
 */
#include "cpu/m68k/rig.h"

#include <gtest/gtest.h>

namespace {

// The upper bound is the last byte of the words, which must not be empty.
m68k_program_region region_of(u32 low, const std::vector<u16>& words)
{
    return {low, static_cast<u32>(low + 2 * words.size() - 1), reinterpret_cast<const u8*>(words.data())};
}

}  // namespace

TEST(m68k_program, leaving_every_region_ends_the_slice_with_a_fetch_fault)
{
    // From 0x1002, BRA by -0x2000 gives 0xFFFFF002. The last case runs the zeros at 0xFFFC as
    // ORI.B #0,D0, 8 cycles after the 12 of the jump, and ends right behind the memory.
    const struct {
        const char* name;
        std::vector<u16> code;
        u32 pc;
        u32 cycles;
    } cases[] = {
        {"JMP $8000.W, searched with all 32 bits", {nop, 0x4EF8, 0x8000}, 0xFFFF8000, 14},
        {"JMP to the bounds of the end record", {0x4EF8, 0xFFFF}, 0xFFFFFFFF, 10},
        {"BRA below the region", {0x6000, 0xE000}, 0xFFFFF002, 10},
        {"JMP to the last instruction", {0x4EF9, 0x0000, 0xFFFC}, rig_memory_end, 20},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        rig_load(test.code);
        // The second slice must fail in the same way and charge nothing.
        for (int slice = 0; slice < 2; ++slice) {
            EXPECT_EQ(m68k_exec(100'000), m68k_slice_fetch_fault);
            EXPECT_EQ(cpu.pc, test.pc);
            EXPECT_EQ(cpu.cycle_total, test.cycles);
        }
    }
}

TEST(m68k_program, a_call_to_nowhere_still_pushes_its_return_address)
{
    rig_load({0x4EB9, 0x0050, 0x0000});
    EXPECT_EQ(m68k_exec(1), m68k_slice_fetch_fault);
    EXPECT_EQ(rig_long(a[7]), rig_code + 6);
}

TEST(m68k_program, instructions_and_branches_go_on_into_a_neighbouring_region)
{
    const std::vector<u16> first{0x5281, 0x203C, 0x1234};  // ADDQ.L #1,D1; MOVE.L #$12345678,D0
    const std::vector<u16> second{0x5678, 0x60F6};         // BRA back to the ADDQ
    // The list is not in address order, and the MOVE.L takes its second data word from the other
    // region. A round is 8 + 12 + 10 = 30 cycles.
    const m68k_program_region map[] = {region_of(rig_code + 6, second), region_of(rig_code, first), {}};
    rig_load({});
    cpu.fetch_regions = map;
    EXPECT_EQ(m68k_exec(3 * 30), m68k_slice_done);
    EXPECT_EQ(d[0], 0x12345678U);
    EXPECT_EQ(d[1], 3U);
    EXPECT_EQ(cpu.pc, rig_code);
}

TEST(m68k_program, only_a_jump_finds_a_region_that_shadows_the_current_one)
{
    const std::vector<u16> patch{0x7002};                                                   // MOVEQ #2,D0
    // Both go to rig_code + 4, where the patch holds MOVEQ #2 and the rig's memory MOVEQ #1. The
    // branch stays in the region it is in; the jump searches the list from its start.
    for (const auto& [opcode, expected] : {std::pair<u16, u32>{0x6000, 1}, {0x4EFA, 2}}) {  // BRA.W, JMP d16(PC)
        rig_load({opcode, 2, 0x7001});
        const m68k_program_region map[] = {region_of(rig_code + 4, patch), cpu.fetch_regions[0], {}};
        cpu.fetch_regions = map;
        m68k_exec(14);
        EXPECT_EQ(d[0], expected);
    }
}

// The region is a block of the heap of just its size, so AddressSanitizer notices a fetch beside it.
TEST(m68k_program, extension_words_beyond_every_region_read_as_all_ones)
{
    for (std::size_t inside = 1; inside <= 5; ++inside) {
        std::vector<u16> code(8 + inside, 0);
        code[8] = 0x23FC;  // MOVE.L #data,(xxx).L, the longest instruction
        const m68k_program_region map[] = {region_of(rig_code - 16, code), {}};
        rig_load({});
        cpu.fetch_regions = map;
        EXPECT_EQ(rig_step(), 28U);
        EXPECT_EQ(cpu.pc, rig_code + 10);
        // With one word inside, the data is 0xFFFFFFFF and sets N; with two it is 0x0000FFFF; from
        // three on it is 0 and sets Z.
        EXPECT_EQ(cpu.sr, inside == 1 ? 0x2008 : inside == 2 ? 0x2000 : 0x2004);

        for (u32 odd = map[0].low + 1; odd <= map[0].high; odd += 2) {
            cpu.pc = odd;
            EXPECT_GT(rig_step(), 0U);
        }
    }
}

TEST(m68k_program, extension_words_wrap_at_the_top_of_the_address_space)
{
    std::vector<u16> top{0x303C}, bottom{0x1234};  // MOVE.W #$1234,D0
    const m68k_program_region map[] = {region_of(0xFFFFFE, top), region_of(0, bottom), {}};
    rig_load({});
    cpu.fetch_regions = map;
    cpu.pc = 0xFFFFFE;
    rig_step();
    EXPECT_EQ(d[0], 0x1234U);
}

TEST(m68k_program, a_word_for_the_debugger_is_taken_at_an_even_24_bit_address)
{
    rig_load({0xFFFF});
    EXPECT_EQ(m68k_fetch_word(0xFF000001 + rig_code), 0xFFFFU);
    EXPECT_EQ(m68k_fetch_word(rig_device), m68k_unmapped_word);
}
