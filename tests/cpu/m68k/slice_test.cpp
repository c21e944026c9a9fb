/*
 * Checks when m68k_exec stops, what it returns and how the cycle total runs, within a slice and
 * across several. Bus handlers and the reset routine act in the middle of a slice, so the total
 * they see or clear must be up to date there. The last tests cover reset, context and a processor
 * without any lists.
 */
#include "cpu/m68k/rig.h"

#include <gmock/gmock.h>

#include <limits>

using testing::ElementsAre;

TEST(m68k_slice, ends_with_the_instruction_that_reaches_the_budget)
{
    // At least one instruction runs, even on a negative budget. Beyond that it is the budget
    // divided by 4, rounded up: 5 takes 2 NOPs, 8201 takes 2051.
    const std::pair<s32, u32> budgets_and_nops[] = {{std::numeric_limits<s32>::min(), 1},
                                                    {-5, 1},
                                                    {0, 1},
                                                    {4, 1},
                                                    {5, 2},
                                                    {10, 3},
                                                    {100, 25},
                                                    {8200, 2050},
                                                    {8201, 2051}};
    for (const auto& [budget, nops] : budgets_and_nops) {
        SCOPED_TRACE(budget);
        rig_load({});
        EXPECT_EQ(m68k_exec(budget), m68k_slice_done);
        EXPECT_EQ(cpu.pc, rig_code + 2 * nops);
        EXPECT_EQ(cpu.cycle_total, 4 * nops);
    }
}

TEST(m68k_slice, may_be_millions_of_instructions_long)
{
    rig_load({0x5280, 0x60FC});  // ADDQ.L #1,D0 and a BRA back to it: 18 cycles
    m68k_exec(18 * 1'000'000);
    EXPECT_EQ(d[0], 1'000'000U);
    EXPECT_EQ(cpu.cycle_total, 18'000'000U);
}

TEST(m68k_slice, a_bus_handler_sees_the_cycles_charged_before_its_access)
{
    rig_load(
        {nop, nop, 0x3080, 0x48D0, 0x0003, 0x48A0, 0xC000});  // MOVE.W D0,(A0); MOVEM.L D0-D1,(A0); MOVEM.W D0-D1,-(A0)
    a[0] = rig_device + 8;
    cpu.cycle_total = 1000;
    std::vector<u32> seen;
    on_device_access = [&] { seen.push_back(m68k_cycle_total(0)); };
    m68k_exec(41);
    // Both words of a long see the same count, and MOVEM charges a register after writing it: D0
    // at 1016, D1 at 1024. The budget of 41 is one above the first 40 cycles, so the last MOVEM
    // still runs.
    EXPECT_THAT(seen, ElementsAre(1008, 1016, 1016, 1024, 1024, 1044, 1048));
    EXPECT_EQ(m68k_read_cycle_total(), 1056U);
}

TEST(m68k_slice, a_total_cleared_by_a_bus_handler_counts_from_that_call)
{
    rig_load({nop, nop, 0x3080});
    a[0] = rig_device;
    cpu.cycle_total = 1000;
    on_device_access = [] { EXPECT_EQ(m68k_cycle_total(1), 1008U); };
    m68k_exec(10'001);
    // The handler cleared the total after 8 cycles of this slice, and the budget of 10'001 rounds
    // up to 10'004.
    EXPECT_EQ(m68k_clear_cycle_total(), 10'004U - 8);
    EXPECT_EQ(cpu.cycle_total, 0U);
}

TEST(m68k_slice, a_bus_handler_can_end_it_behind_the_current_instruction)
{
    rig_load({nop, 0x20C0});  // MOVE.L D0,(A0)+
    a[0] = rig_device;
    d[0] = 0x87654321;
    on_device_access = m68k_end_slice;
    EXPECT_EQ(m68k_exec(100'000), m68k_slice_done);
    // The long is written in full and A0 steps, though the slice was ended at the first word.
    EXPECT_EQ(device_log, "ww 0=8765, ww 2=4321");
    EXPECT_EQ(a[0], rig_device + 4);
    EXPECT_EQ(cpu.sr, 0x2008);
    EXPECT_EQ(cpu.cycle_total, 16U);

    // Between slices the call has no effect: the next one still uses its 8 cycles.
    m68k_end_slice();
    m68k_exec(8);
    EXPECT_EQ(cpu.cycle_total, 24U);
}

TEST(m68k_slice, stop_uses_up_every_budget_until_an_interrupt_is_taken)
{
    rig_load({nop, 0x4E72, 0x5BFF});
    EXPECT_EQ(m68k_exec(100'001), m68k_slice_done);
    // STOP drops the bits that the SR does not have: 0x5BFF & 0xA71F = 0x031F. That clears the
    // supervisor bit, so A7 is the user stack, and sets the mask to 3, which holds off the
    // interrupt at level 3.
    EXPECT_EQ(cpu.sr, 0x031F);
    EXPECT_EQ(a[7], rig_user_stack);
    m68k_interrupt(3);
    EXPECT_EQ(m68k_exec(500), 500U);
    EXPECT_EQ(cpu.cycle_total, 100'501U);

    m68k_interrupt(4);
    // The return address is behind the four bytes of STOP, so the program goes on after it.
    EXPECT_EQ(rig_long(a[7] + 2), rig_code + 6);
    EXPECT_EQ(m68k_exec(1), m68k_slice_done);

    rig_load({0x4E72, 0x2700});
    EXPECT_EQ(rig_step(), 4U);
}

TEST(m68k_slice, the_reset_instruction_is_passed_only_with_a_routine)
{
    rig_load({nop, 0x4E70});
    // Without a routine the slice ends with the address of the RESET as its result, and again when
    // repeated; just the NOP is charged.
    EXPECT_EQ(m68k_exec(100), rig_code + 2);
    EXPECT_EQ(m68k_exec(100), rig_code + 2);
    EXPECT_EQ(cpu.cycle_total, 4U);

    cpu.reset_routine = m68k_end_slice;
    EXPECT_EQ(m68k_exec(1000), m68k_slice_done);
    EXPECT_EQ(cpu.pc, rig_code + 4);
    EXPECT_EQ(cpu.cycle_total, 4U + 132);
}

TEST(m68k_context, a_reset_takes_stack_and_pc_from_the_first_vectors_and_keeps_the_total)
{
    rig_load({});
    cpu.registers.fill(7);
    cpu.stopped = 1;
    cpu.cycle_total = 99;
    m68k_reset();

    m68k_context context;
    m68k_get_context(context);
    EXPECT_EQ(context.registers, (std::array<u32, 16>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, rig_handler(0)}));
    EXPECT_EQ(context.other_sp, 0U);
    EXPECT_EQ(context.pc, rig_handler(4));
    EXPECT_EQ(context.sr, 0x2700);
    EXPECT_EQ(context.stopped, 0);
    EXPECT_EQ(context.cycle_total, 99U);
}

TEST(m68k_context, a_reset_reads_the_stack_pointer_before_the_pc)
{
    // Static, so that the lambda needs no capture and can serve as a plain function.
    static std::vector<u32> reads;
    reads.clear();
    const m68k_read_region vectors[] = {{0, 7,
                                         [](u32 address, const m68k_read_region&) {
                                             reads.push_back(address);
                                             return 0x100 + address;
                                         }},
                                        {}};
    rig_load({});
    cpu.read_word_regions = vectors;
    m68k_reset();
    EXPECT_THAT(reads, ElementsAre(0, 2, 4, 6));
    EXPECT_EQ(a[7], 0x01000102U);
    EXPECT_EQ(cpu.pc, 0x01040106U);
}

TEST(m68k_context, without_lists_everything_is_unmapped)
{
    m68k_set_context({});
    EXPECT_EQ(m68k_exec(100), m68k_slice_fetch_fault);
    EXPECT_EQ(m68k_fetch_word(0), m68k_unmapped_word);
    m68k_interrupt(6);
    m68k_reset();
    EXPECT_EQ(cpu.pc, 0xFFFFFFFF);
    EXPECT_EQ(m68k_exec(100), m68k_slice_fetch_fault);
    // The interrupt alone is charged; the reset and the failing slices add nothing.
    EXPECT_EQ(cpu.cycle_total, 44U);
}
