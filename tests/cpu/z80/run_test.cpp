/*
 * Checks how a run spends its budget and how interrupts, the NMI and a reset act on the processor.
 * A HALT or a jump to itself uses up what is left of a budget, which gives several tests their
 * exact totals. Requests are made between runs: an accepted one changes PC and time at once, while
 * a refused one stays pending until a run can take it.
 */
#include "cpu/z80/test_z80.h"

using testing::ElementsAre;

namespace {

constexpr u8 nop = 0x00;
constexpr u8 halt = 0x76;
constexpr u8 di = 0xF3;
constexpr u8 ei = 0xFB;

// The interrupt routine is a HALT.
void load_with_request_pending(const std::vector<u8>& code)
{
    load(code);
    space[z80_irq_address] = halt;
    // Loading leaves interrupts disabled, so the request is refused with -1 and stays pending.
    ASSERT_EQ(z80_interrupt(0), -1);
}

}  // namespace

TEST(z80_run, ends_with_the_first_instruction_that_overruns_the_budget)
{
    // The first instruction runs whatever the budget, and another starts as long as the time used
    // is not above it: one NOP spends 4 exactly and lets a second run. The long run takes PC round
    // the space many times, hence low_word.
    for (const auto& [budget, time] : {std::pair{-9, 4U}, {0, 4U}, {3, 4U}, {4, 8U}, {10'000'000, 10'000'004U}}) {
        load({});
        EXPECT_EQ(run(budget), time);
        EXPECT_EQ(cpu.pc, low_word(origin + time / 4));
    }
    load({0xDD, 0x23});
    EXPECT_EQ(run(INT32_MIN), 10U);
}

TEST(z80_run, an_idle_processor_takes_the_whole_budget)
{
    load({nop, 0x18, 0xFE});  // JR $
    // After the NOP's 4, whole rounds of 12 could not add up to 3001: the idle loop is charged
    // just what is left.
    EXPECT_EQ(run(3001), 3001U);
    EXPECT_EQ(cpu.pc, origin + 1);

    for (const u8 first : {nop, ei}) {
        load({first, halt});
        EXPECT_EQ(run(3001), 3001U);
        EXPECT_EQ(run(5), 5U);
        EXPECT_EQ(cpu.pc, origin + 2);
    }
}

TEST(z80_run, an_unrecognised_instruction_holds_the_processor_and_closes_the_ei_delay)
{
    load({nop, ei, 0xED, 0x00});
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(z80_exec(1000), origin + 2U);
        EXPECT_EQ(cpu.cycle_total, 8U);
    }
    z80_interrupt(0);
    // The request has moved PC away from the unrecognised bytes; the 4 are those of a zero byte,
    // run as a NOP.
    EXPECT_EQ(step(), 4U);
}

TEST(z80_run, a_space_full_of_ei_does_not_hang)
{
    load({});
    space.fill(ei);
    EXPECT_GT(run(100), 100U);
}

TEST(z80_interrupts, each_mode_has_its_entry_and_its_time)
{
    for (const auto& [opcode, entry, time] :
         {std::tuple<u8, u16, u32>{0x46, 0x1234, 13}, {0x56, z80_irq_address, 11}, {0x5E, 0x5678, 11}}) {
        load({0xED, opcode});  // IM
        space[0xFFFF] = 0x78;
        space[0] = 0x56;
        cpu.i = 0xFF;
        cpu.irq_entry = 0x1234;
        cpu.iff = both_iffs;
        step();
        EXPECT_EQ(z80_interrupt(0xFF), 0);
        EXPECT_THAT((std::array<u32, 5>{cpu.pc, cpu.cycle_total, cpu.iff, cpu.sp, word_at(cpu.sp)}),
                    ElementsAre(entry, 8 + time, 0, stack_top - 2, origin + 2));
    }
}

TEST(z80_interrupts, a_pending_request_is_taken_one_instruction_after_ei)
{
    // The return address tells when the request was taken. RETI has popped 0 from the zeroed
    // stack, HALT is left behind, and JR and LDIR are returned to so that they go on. DI keeps the
    // request waiting for the second EI.
    const struct {
        const char* name;
        std::vector<u8> code;
        u16 return_address;
    } cases[] = {
        {"NOP", {nop, ei, nop}, origin + 3},
        {"another EI", {ei, ei, nop}, origin + 3},
        {"DI shuts it out", {ei, di, nop, ei, nop}, origin + 5},
        {"HALT", {ei, halt}, origin + 2},
        {"RETI", {ei, 0xED, 0x4D}, 0},
        {"JR $", {ei, 0x18, 0xFE}, origin + 1},
        {"one round of LDIR", {ei, 0xED, 0xB0}, origin + 1},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        load_with_request_pending(test.code);
        EXPECT_EQ(run(1000), 1000U);
        EXPECT_THAT((std::array<u32, 3>{cpu.pc, word_at(cpu.sp), cpu.irq_pending}),
                    ElementsAre(z80_irq_address + 1, test.return_address, 0));
    }
}

TEST(z80_interrupts, a_request_that_finds_the_budget_spent_opens_the_next_run)
{
    load({ei, nop});
    cpu.interrupt_mode = 2;
    space[0x0021] = 0x30;
    z80_interrupt(0x10);
    z80_interrupt(0x20);
    // EI and the NOP overrun the budget, so the request waits; the next run starts with its 11.
    EXPECT_EQ(step(), 8U);
    EXPECT_EQ(cpu.pc, origin + 2);
    EXPECT_EQ(step(), 11U + 4);
    EXPECT_EQ(cpu.pc, 0x3001);
}

TEST(z80_interrupts, a_refused_request_ends_a_halt_but_a_pending_one_does_not)
{
    load_with_request_pending({halt, nop});
    run(10);
    run(10);
    EXPECT_EQ(cpu.pc, origin + 1);
    // This new request is refused as well, yet it frees the HALT, which the pending one has not
    // done in two runs.
    EXPECT_EQ(z80_interrupt(0), -1);
    step();
    EXPECT_EQ(cpu.pc, origin + 2);
}

TEST(z80_interrupts, retn_restores_what_an_nmi_has_kept_in_iff2)
{
    load({halt});
    std::ranges::copy(std::array{0xED, 0x57, 0xED, 0x45}, &space[z80_nmi_address]);  // LD A,I; RETN
    cpu.iff = both_iffs;
    run(100);
    z80_nmi();
    EXPECT_EQ(cpu.iff, z80_iff2);
    run(9);
    EXPECT_THAT((std::array<u32, 4>{cpu.af, cpu.iff, cpu.pc, cpu.cycle_total}),
                ElementsAre(0x0044, both_iffs, origin + 1, 100 + 11 + 9 + 14));
}

TEST(z80_context, a_reset_keeps_the_time_and_a_pending_request)
{
    load_with_request_pending({0x3D, 0xED, 0x5E, 0xDD, 0x23, halt});  // DEC A; IM 2; INC IX
    run(100);
    z80_reset();
    EXPECT_THAT((std::array<u32, 8>{cpu.af, cpu.ix, cpu.sp, cpu.pc, cpu.interrupt_mode, cpu.halted, cpu.cycle_total,
                                    cpu.irq_pending}),
                ElementsAre(0x0040, 0xFFFF, 0, 0, 0, 0, 100, 1));
    z80_cancel_interrupt();
    EXPECT_EQ(cpu.irq_pending, 0);
}

TEST(z80_context, registers_and_flags_are_reached_by_number)
{
    enum { pc = 0, af = 2, i = 12, r = 13, a = 14, iff2 = 23, zero = 29, beyond = 31 };
    load({});
    z80_context other{};
    for (const auto& [index, value] : {std::pair{r, 0x34}, {i, 0x12}, {a, 0x0B}, {zero, 1}, {iff2, 1}})
        EXPECT_EQ(z80_set_register(index, &other, value), 0);
    EXPECT_EQ(z80_set_register(a, &other, 0x100), -1);
    EXPECT_EQ(z80_set_register(-1, &other, 0), -1);
    EXPECT_THAT((std::array<u32, 4>{other.af, other.i, other.r, other.iff}), ElementsAre(0x0B40, 0x12, 0x34, 2));

    // A null context stands for the running one.
    EXPECT_EQ(z80_get_register(pc, nullptr), origin);
    EXPECT_EQ(z80_get_register(beyond, nullptr), -1);
    EXPECT_STREQ(z80_register_name(zero), "Zero");
    EXPECT_EQ(z80_register_name(beyond), nullptr);
    for (const auto& [index, expected] : {std::pair{af, "0b40"}, {i, "12"}, {zero, "1"}, {beyond, ""}}) {
        // Room for four digits and the terminating zero; the mark shows that a number beyond the
        // list still gets an empty text written.
        char text[5] = "?";
        z80_register_text(index, &other, text);
        EXPECT_STREQ(text, expected);
    }
}
