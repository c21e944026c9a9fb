/*
 * Runs the 68000 and the Z80 in alternating slices of fixed length to make up a frame, and draws
 * the picture as a separate step. The warm-up must come first: it installs machine_raster_line as
 * render_raster_step, through which the 68000 gets further time beyond the frame's own slices.
 */
#include "machine/schedule.h"

#include "common/log.h"
#include "common/settings.h"
#include "cpu/z80/z80.h"
#include "machine/io_area.h"
#include "machine/processors.h"
#include "sound/audio.h"
#include "video/layers.h"
#include "video/line_renderer.h"
#include "video/tile_renderer.h"
#include "video/vdp.h"
#include "video/vdp_registers.h"

namespace {

constexpr u16 status_in_blanking = 0xFF9C;

void run_main(s32 cycles)
{
    machine_run_68000(m68k_main_context, cycles);
}

// A program that waits to see the Z80 running gets its answer here. A request that it makes meanwhile stands.
void run_main_with_z80_shown_running(s32 cycles)
{
    // The saved value is what comes back after the slice, so a change made to z80_running itself
    // meanwhile is lost.
    z80_running_saved = z80_running;
    z80_running = true;
    run_main(cycles);
    z80_running = z80_running_saved;
}

void machine_raster_line()
{
    // Raised before the slice, so that the program can answer it within these cycles.
    machine_raise_line_interrupt();
    log_trace("do raster %x\n", hv_counter_low);
    run_main(4048);
}

}  // namespace

bool machine_warm_up()
{
    run_main(65535);
    render_raster_step = machine_raster_line;
    if (!render_create_layers())
        return false;
    for (int round = 0; round < 3; ++round) {
        run_main(4095);
        z80_exec(2000);
    }
    return true;
}

void machine_run_frame()
{
    vdp_status_word = 0;
    run_main_with_z80_shown_running(40);
    run_main(20816);
    machine_run_z80(3000);
    machine_interrupt_z80();
    run_main(102400);
    machine_run_z80(6000);

    machine_interrupt_68000(m68k_main_context, frame_interrupt_level);
    // The program sees this status only during the next 4096 cycles.
    vdp_status_word = status_in_blanking;
    run_main(4096);
    vdp_status_word = 0;
    run_main(28672);

    audio_render_frame();
    machine_run_z80(4000);
    machine_interrupt_z80();
}

void machine_draw_frame()
{
    if (!vdp_display_enabled())
        return;
    if (gfx_engine == renderer::line_based)
        render_frame_line_based();
    else
        render_frame_tile_based();
}
