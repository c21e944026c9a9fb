/*
 * Runs small hand-assembled 68000 programs on the emulated machine and checks how its frame loop
 * shares out cycles and interrupts. The fixture's program sleeps in STOP while two handlers count
 * interrupts in data registers, which tests read back after running frames or passes. Settings and
 * counters are globals, so tests set them before the call they measure, and counts carry over
 * between calls within a test.
 */
#include "cpu/z80/z80.h"
#include "machine/io_area.h"
#include "machine/program/frame_loop.h"
#include "support/machine_test.h"
#include "video/line_renderer.h"
#include "video/vdp_registers.h"

using testing::ElementsAre;

namespace {

constexpr int frames = 6, lines = 5, status = 4;  // the data registers in which the program keeps what it saw

struct schedule : machine_test {
    // Sleeps with all interrupts open, and counts them.
    schedule()
    {
        // The branch leads back to the STOP, so the processor sleeps again after each handler's
        // rte.
        std::vector<u8> image = make_image({0x4E72, 0x2000, 0x60FA});       // stop #$2000; bra
        put_words(image, 0x300, {0x5286, 0x3839, 0x00C0, 0x0004, 0x4E73});  // addq.l #1,d6; move.w status,d4; rte
        put_words(image, 0x400, {0x5285, 0x4E73});                          // addq.l #1,d5; rte
        // Autovectors: level 6, the frame interrupt, goes to 0x300, and level 4, the line
        // interrupt, to 0x400.
        put_long(image, 0x78, 0x300);
        put_long(image, 0x70, 0x400);
        start_headless_machine(image);
    }

    static u32 seen(int data_register)
    {
        return m68k_main_context.registers[data_register];
    }

    // Drawn frames are the ones with line interrupts.
    static u32 drawn_in(int passes)
    {
        hint_enabled = true;
        vdp_regs[vdp_mode_1] = 0x14;
        const u32 before = seen(lines);
        for (int pass = 0; pass < passes; ++pass)
            machine_run_pass();
        // A drawn frame adds 223 to d5 and a skipped one nothing, so 446 more means two drawn.
        return (seen(lines) - before) / 223;
    }
};

TEST_F(schedule, a_frame_and_its_lines_give_the_68000_their_cycles)
{
    m68k_main_context.sr = 0x2700;  // so it stays stopped, and counts exactly its budgets
    m68k_main_context.cycle_total = 0;
    machine_run_frame();
    EXPECT_EQ(m68k_main_context.cycle_total, 156024U);
    machine_draw_frame();
    EXPECT_EQ(m68k_main_context.cycle_total, 156024U + 902704);

    gfx_engine = renderer::tile_based;
    machine_draw_frame();
    gfx_engine = renderer::line_based;
    // 0x24 has bit 6, the display enable, clear.
    vdp_regs[vdp_mode_2] = 0x24;
    machine_draw_frame();
    EXPECT_EQ(m68k_main_context.cycle_total, 156024U + 902704) << "only the line renderer, with the display on";
}

TEST_F(schedule, the_frame_interrupt_sees_the_blanking_status)
{
    machine_run_frame();
    // The handler copied the status during the interrupt; the peek comes after the frame, when
    // blanking no longer shows.
    EXPECT_THAT((std::array{seen(frames), seen(status), peek(a_word, 0xC00004)}), ElementsAre(1, 0xFF9C, 0));
}

TEST_F(schedule, line_interrupts_need_both_the_vdp_and_the_setting)
{
    // d5 is not cleared between rows, so the row that expects 223 must stay last.
    for (const auto& [mode, enabled, total] : {std::tuple{0x04, true, 0U}, {0x14, false, 0U}, {0x14, true, 223U}}) {
        vdp_regs[vdp_mode_1] = mode;
        hint_enabled = enabled;
        machine_draw_frame();
        EXPECT_EQ(seen(lines), total);
    }
}

TEST_F(schedule, a_released_z80_gets_its_time_and_two_interrupts_unless_they_are_off)
{
    const auto frame = [] {
        z80_interrupt(0);  // wakes it
        const u32 before = z80_current_context.cycle_total;
        machine_run_frame();
        return z80_current_context.cycle_total - before;
    };
    EXPECT_EQ(frame(), 0U);

    z80_running = true;
    z80_int_disabled = true;
    z80_ram[1] = 0x76;
    EXPECT_EQ(frame(), 13000U);

    for (const auto& [disabled, blocked, wakes] : {std::tuple{true, false, 0}, {false, true, 0}, {false, false, 2}}) {
        z80_int_disabled = disabled;
        z80_int_blocked = blocked;
        z80_ram.fill(0x76);
        z80_reset();
        machine_run_frame();
        // The HALT at 0 leaves pc at 1, and two wakes take it to 3. This extra step lets a wake
        // still pending at the frame's end reach its HALT.
        z80_exec(1);
        EXPECT_EQ(z80_current_context.pc, 1 + wakes) << "each interrupt moves it on to the next HALT";
    }
}

TEST_F(schedule, the_first_slice_shows_the_z80_running_and_keeps_a_release)
{
    const auto frame_from = [](const std::vector<u16>& code) {
        machine_power_on_with({"game.bin", make_image(code)});
        machine_run_frame();
    };
    frame_from({0x3039, 0x00A1, 0x1100, 0x60FE});  // move.w bus_request,d0
    EXPECT_TRUE(seen(0) == 0x100 && !z80_running);
    frame_from({0x33C0, 0x00A1, 0x1100, 0x60FE});  // move.w d0,bus_request
    EXPECT_TRUE(z80_running);
}

TEST_F(schedule, function_keys_choose_how_many_frames_are_drawn)
{
    EXPECT_EQ(drawn_in(3), 3U);
    auto_frame_skip = true;
    hold_keys({KEY_F1, KEY_F2, KEY_F6});
    EXPECT_EQ(drawn_in(1), 1U);
    EXPECT_EQ(drawn_in(8), 2U);
    EXPECT_FALSE(auto_frame_skip);
    EXPECT_EQ(ym2612_status_value, 2);
}

TEST_F(schedule, the_automatic_skip_is_the_tens_of_milliseconds_that_drawing_took)
{
    auto_frame_skip = true;
    // Drawing itself now moves the clock: 223 ticks, one a line, divided by ten give 22.
    render_raster_step = machine_timer_tick;
    machine_run_pass();
    EXPECT_EQ(frame_skip, 22);
}

}  // namespace
