/*
 * Takes both 68000s and the Z80 through a frame at a time, and counts a boot's frames until the
 * disc's program may be loaded. The main side runs first, so the sub 68000 finds this frame's
 * register writes, while its own answers reach the main side in the next frame. Requests left in
 * flags during the frame are carried out at its end.
 */
#include "segacd/frame.h"

#include "common/log.h"
#include "common/memories.h"
#include "machine/processors.h"
#include "segacd/cd_bios.h"
#include "segacd/disc.h"
#include "segacd/maps.h"
#include "video/layers.h"
#include "video/palette.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int boot_frame_count = 96;

constexpr int sub_flags_register = 15;
constexpr int first_command_register = 16;
constexpr u8 sub_flags_ready = 0xF0;

// The sub 68000's interrupt levels.
constexpr u32 graphics_level = 1;
constexpr u32 main_cpu_level = 2;
constexpr u32 drive_level = 4;

// Keys that get a BIOS past a wait for hardware that is not there.
void read_debug_keys()
{
    if (key[KEY_Z] != 0)
        scd_gate_regs[sub_flags_register] = sub_flags_ready;
    if (key[KEY_V] != 0 && ++scd_cdd_counter > 0x255)
        scd_cdd_counter = 0;
    if (key[KEY_X] != 0)
        scd_gate_regs[first_command_register] = 0xFF;
    if (key[KEY_C] != 0)
        std::fill_n(scd_gate_regs.begin(), 254, 0xFF);
}

// All of this reaches the sub 68000 also while the main one holds its bus.
void scd_service_requests()
{
    if (scd_swap_request)
        scd_swap_1m_banks();
    // The clock flag is not cleared here, so the interrupt comes again each frame while the flag
    // and the level stay set.
    if (scd_cdd_host_clock && scd_int_enable[drive_level]) {
        scd_trace("sub cpu- interupt 4 generated on sub\n");
        machine_interrupt_68000(m68k_sub_context, drive_level);
        machine_run_68000(m68k_sub_context, 8192);
    }
    // The exchange clears the request even where level 2 is masked, so a masked request is dropped
    // and does not wait.
    if (std::exchange(scd_sub_int2_request, false) && scd_int_enable[main_cpu_level]) {
        scd_trace("sub cpu- interupt 2 generated on sub\n");
        machine_interrupt_68000(m68k_sub_context, main_cpu_level);
    }
    if (std::exchange(scd_sub_reset_request, false))
        machine_reset_68000(m68k_sub_context);
    // Ends a peripheral reset: bit 0 of the sub side's register 1 reads 1 again.
    scd_periph_flag = true;
    if (scd_word_ram_mode == mode_2m && scd_int_enable[graphics_level])
        machine_interrupt_68000(m68k_sub_context, graphics_level);
}

}  // namespace

void scd_run_pass()
{
    if (scd_boot_frames < boot_frame_count) {
        scd_run_frame();
        scd_boot_frames++;
    } else if (!scd_program_loaded) {
        scd_load_disc_program();
    }
}

void scd_run_frame()
{
    scd_hook_cd_bios();
    read_debug_keys();

    machine_run_68000(m68k_main_context, 131072);
    machine_interrupt_68000(m68k_main_context, frame_interrupt_level);
    machine_run_68000(m68k_main_context, 65536);
    machine_run_z80(1000);
    machine_run_z80(2000);
    machine_interrupt_z80();
    machine_raise_line_interrupt();

    if (!scd_sub_bus_request) {
        scd_trace("sub cpu- sub cpu running\n");
        machine_run_68000(m68k_sub_context, 225280);
        scd_gate_regs[sub_flags_register] = sub_flags_ready;
    }
    scd_service_requests();
    // The processors may have written over the entry in program RAM during the frame.
    scd_hook_cd_bios();
}

void scd_draw_lamps()
{
    constexpr int red = 230, green = 231;
    // Wipes the lamps of the last drawing, so that one that went out disappears.
    rectfill(screen, 200, 224, screen_width, screen_height, border_colour);
    screen_palette[red] = {45, 0, 0, 0};
    screen_palette[green] = {0, 45, 0, 0};
    render_send_palette(red, 245);
    if (scd_led_access)
        textout_ex(screen, font, "ACCESS", 250, 230, red, -1);
    if (scd_led_ready)
        textout_ex(screen, font, "READY", 200, 230, green, -1);
}
