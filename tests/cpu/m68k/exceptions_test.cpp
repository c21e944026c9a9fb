/*
 * Checks how the core enters an exception: the vector it goes through, the frame it leaves, the
 * stack it switches to and the cycles it takes. Two of the tests start in user mode, so that the
 * switch to the supervisor stack shows.
 */
#include "cpu/m68k/rig.h"

#include <gtest/gtest.h>

namespace {

// The frame is six bytes from A7 up: the SR, then the return address as a long.
void expect_exception(u32 vector_address, u16 stacked_sr, u32 stacked_pc)
{
    EXPECT_EQ(cpu.pc, rig_handler(vector_address));
    EXPECT_EQ(a[7], rig_stack - 6);
    EXPECT_EQ(cpu.other_sp, rig_user_stack);
    EXPECT_EQ(rig_word(a[7]), stacked_sr);
    EXPECT_EQ(rig_long(a[7] + 2), stacked_pc);
}

}  // namespace

TEST(m68k_exceptions, each_has_its_vector_its_stacked_pc_and_its_time)
{
    const struct {
        const char* name;
        std::vector<u16> code;
        u32 vector_address;
        u32 stacked_offset;
        u32 cycles;
        u16 stacked_sr = 0x831F;
    } cases[] = {
        {"ILLEGAL", {0x4AFC}, 0x10, 0, 34},
        {"DIVU #0,D0", {0x80FC, 0}, 0x14, 4, 42},
        {"DIVS D1,D0", {0x81C1}, 0x14, 2, 38},
        {"CHK #-2,D0", {0x41BC, 0xFFFE}, 0x18, 4, 44, 0x8318},
        {"CHK #-2,D1", {0x43BC, 0xFFFE}, 0x18, 4, 44, 0x8310},
        {"TRAPV", {0x4E76}, 0x1C, 2, 38},
        {"RESET", {0x4E70}, 0x20, 0, 34},
        {"STOP", {0x4E72, 0x2700}, 0x20, 0, 34},
        {"MOVE #0,SR", {0x46FC, 0}, 0x20, 0, 34},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        rig_load(test.code);
        // Entering user mode turns this into 0x831F, the default stacked_sr. CHK alone changes
        // flags first: N is set for the negative D0 and clear for D1, whose low word is 0.
        cpu.sr = 0xA31F;
        rig_enter_user_mode();
        d[0] = 0xFFFF;
        d[1] = 0x10000;
        EXPECT_EQ(rig_step(), test.cycles);
        expect_exception(test.vector_address, test.stacked_sr, rig_code + test.stacked_offset);
        EXPECT_EQ(cpu.sr, test.stacked_sr | 0x2000);
    }
}

TEST(m68k_exceptions, the_pc_is_stacked_before_the_sr)
{
    rig_load({0x4E40});  // TRAP #0
    a[7] = rig_device + 6;
    rig_step();
    // The frame fills offsets 0 to 5: the PC goes to 2 and 4 first, and the SR below it last.
    EXPECT_EQ(device_log, "ww 2=0, ww 4=1002, ww 0=2000");
}

TEST(m68k_exceptions, an_interrupt_is_taken_above_the_mask_or_at_level_seven)
{
    for (u32 mask = 0; mask < 8; ++mask) {
        for (u32 level = 0; level < 8; ++level) {
            SCOPED_TRACE(testing::Message() << "mask " << mask << ", level " << level);
            rig_load({});
            rig_enter_user_mode();
            const u16 sr = cpu.sr = mask << 8 | 0x15;
            // Level 8 + n must act as level n, so just the low three bits count.
            m68k_interrupt(8 + level);
            const bool taken = level > mask || level == 7;
            EXPECT_EQ(cpu.cycle_total, taken ? 44U : 0U);
            EXPECT_EQ(cpu.sr, taken ? 0x2015 | level << 8 : sr);
            if (taken)
                expect_exception(0x60 + 4 * level, sr, rig_code);
        }
    }
}
