/*
 * Checks by which route instructions, handlers and a monitor reach memory and ports, how regions
 * are found and where words wrap. Each test loads its code first, since loading resets the
 * processor and drops its maps, then sets what maps and registers it needs, runs, and compares
 * registers, memory or the recorded device accesses.
 */
#include "cpu/z80/test_z80.h"

using testing::ElementsAre;
using testing::ElementsAreArray;

// Devices sit at 4000h to 4003h and from 8000h up. An instruction that searches once lets the
// region of the first byte serve both: a word at 4003h also writes 4004h, and one at 3FFFh reaches
// no device. One that searches twice looks up each byte, so a word at 3FFFh writes just 4000h.
// CALL, RET and EX (SP),HL reach no device even at 9000h.
TEST(z80_bus, each_instruction_takes_its_own_way_to_memory)
{
    const struct {
        const char* name;
        std::vector<u8> code;
        u16 sp;
        std::vector<std::string> accesses;
    } cases[] = {
        {"LD A,(nn)", {0x3A, 0x03, 0x40}, 0, {"read 4003"}},
        {"LD A,(nn) between the regions", {0x3A, 0x04, 0x40}, 0, {}},
        {"INC (IX+1)", {0xDD, 0x34, 0x01}, 0, {"read 9abd", "write 9abd=43"}},
        {"SET 7,(IX-1)", {0xDD, 0xCB, 0xFF, 0xFE}, 0, {"read 9abb", "write 9abb=c4"}},

        {"LD (nn),HL searches once", {0x22, 0x03, 0x40}, 0, {"write 4003=34", "write 4004=12"}},
        {"LD (nn),HL just below a region", {0x22, 0xFF, 0x3F}, 0, {}},
        {"LD IX,(nn) searches once and wraps", {0xDD, 0x2A, 0xFF, 0xFF}, 0, {"read ffff", "read 0000"}},
        {"PUSH searches once and wraps", {0xE5}, 0x0001, {"write ffff=34", "write 0000=12"}},
        {"POP just below a region", {0xC1}, 0x7FFF, {}},

        {"LD (nn),IX searches twice", {0xDD, 0x22, 0xFF, 0x3F}, 0, {"write 4000=9a"}},
        {"ED LD (nn),HL searches twice", {0xED, 0x63, 0x03, 0x40}, 0, {"write 4003=34"}},
        {"ED LD HL,(nn) searches twice", {0xED, 0x6B, 0xFF, 0x3F}, 0, {"read 4000"}},

        {"CALL", {0xCD, 0x00, 0x90}, 0x9000, {}},
        {"RET", {0xC9}, 0x9000, {}},
        {"EX (SP),HL", {0xE3}, 0x9000, {}},
    };
    for (const auto& test : cases) {
        load(test.code);
        attach_devices();
        cpu.hl = 0x1234;
        cpu.ix = 0x9ABC;
        cpu.sp = test.sp;
        step();
        EXPECT_THAT(accesses, ElementsAreArray(test.accesses)) << test.name;
    }
}

TEST(z80_bus, words_wrap_at_the_end_of_the_space)
{
    load({0xE3, 0xD1, 0x22, 0xFF, 0xFF});  // EX (SP),HL; POP DE; LD (0FFFFh),HL
    space[0xFFFF] = 0x78;
    space[0] = 0x56;
    cpu.sp = 0xFFFF;
    cpu.hl = 0x1234;
    // The first two take 19 and 10 T-states; a budget exactly spent still lets the third begin.
    run(19 + 10);
    EXPECT_THAT((std::array{cpu.hl, cpu.de, cpu.sp, word_at(0xFFFF)}), ElementsAre(0x5678, 0x1234, 1, 0x5678));

    space[0xFFFE] = 0x01;  // LD BC,nn
    cpu.pc = 0xFFFE;
    step();
    EXPECT_THAT((std::array{cpu.bc, cpu.pc}), ElementsAre(0x5678, 1));
}

TEST(z80_bus, a_block_hides_later_regions_and_is_never_overrun)
{
    std::array<u8, 3> block{0x11, 0x22, 0xEE};
    const z80_read_region reads[] = {{0x5000, 0x5001, nullptr, block.data()}, {0x5000, 0x5002, read_device}, {}};
    const z80_write_region writes[] = {{0x5000, 0x5001, nullptr, block.data()}, {}};
    load({0x2A, 0x01, 0x50, 0x22, 0x00, 0x50, 0x22, 0x01, 0x50});  // LD HL,(5001h); LD (5000h),HL; LD (5001h),HL
    cpu.mem_read_map = reads;
    cpu.mem_write_map = writes;
    run(32);
    // L is 22h from the block, which comes first and hides the device at 5001h; H is the device's
    // FDh for 5002h, just past the block. The last store likewise puts its high byte into plain
    // memory and leaves EEh alone.
    EXPECT_EQ(cpu.hl, 0xFD22);
    EXPECT_THAT(block, ElementsAre(0x22, 0x22, 0xEE));
    EXPECT_EQ(space[0x5002], 0xFD);
}

TEST(z80_bus, a_map_ends_at_a_low_word_of_all_ones)
{
    const z80_read_region reads[] = {{0xFFFF, 0xFFFFFFFF, read_device}, {0, 0xFFFF, read_device}};
    load({0x3A, 0xFF, 0xFF});
    cpu.mem_read_map = reads;
    step();
    // The second entry covers FFFFh, so an empty record shows that the search stopped at the
    // first.
    EXPECT_THAT(accesses, ElementsAre());
}

TEST(z80_bus, a_handler_sees_the_run_as_it_stands_and_can_redirect_it)
{
    static std::vector<u32> seen;
    const auto handler = [](u16, u8, const z80_write_region&) {
        seen = {cpu.pc, cpu.bc, cpu.cycle_total, z80_cycle_count(0)};
        cpu.pc = 0x3000;
    };
    const z80_write_region writes[] = {{0x4000, 0x4000, handler}, {}};
    load({0x03, 0xFB, 0x32, 0x00, 0x40});  // INC BC; EI; LD (4000h),A
    space[0x3000] = 0x76;
    cpu.mem_write_map = writes;
    EXPECT_EQ(run(100000), 100000U);
    // INC BC and EI took 6 + 4 T-states. PC is already behind the store, whose own time is not yet
    // counted.
    EXPECT_THAT(seen, ElementsAre(origin + 5, 1, 10, 10));
    EXPECT_EQ(cpu.pc, 0x3001);
}

TEST(z80_bus, a_handler_can_end_the_run_behind_its_instruction)
{
    static s32 lost;
    const z80_write_region writes[] = {{0, 0, [](u16, u8, const z80_write_region&) { lost = z80_end_slice(); }}, {}};
    for (const u8 first : {0x00, 0xFB}) {  // NOP or EI
        load({first, 0x77});               // LD (HL),A
        cpu.mem_write_map = writes;
        EXPECT_EQ(run(100000), 11U);
        // Just the first instruction's 4 are gone when the handler asks; the store's 7 are still
        // added, giving 11.
        EXPECT_EQ(lost, 100000 - 4);
        EXPECT_EQ(cpu.pc, origin + 2);
    }
}

TEST(z80_bus, a_monitor_reaches_memory_and_ports_without_time_passing)
{
    load({0x00});
    attach_devices();
    step();
    EXPECT_EQ(z80_bus_write(z80_bus_memory, 0x1000, 0x12), 0);
    EXPECT_EQ(z80_bus_write(z80_bus_ports, 0x70, 0x34), 0);
    EXPECT_EQ(z80_bus_write(1, 0x4000, 0), -1);
    EXPECT_EQ(z80_bus_read(z80_bus_memory, 0x1000), 0x12);
    EXPECT_EQ(z80_bus_read(z80_bus_memory, 0x4001), 0xFE);
    EXPECT_EQ(z80_bus_read(7, 0x0170), 0xFF);
    EXPECT_EQ(z80_bus_read(2, 0x4000), -1);
    EXPECT_THAT(accesses, ElementsAre("out 0070=34", "read 4001"));
    // The 4 are those of the NOP: none of the monitor's accesses added time.
    EXPECT_EQ(cpu.cycle_total, 4U);
}
