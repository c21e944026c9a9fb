/*
 * Carries out the menu entries that need no view of their own. Most commands store a constant in a
 * shared setting through set() and close the bar; the code that reads the setting acts on it
 * later. Dumps, resets and the controller dialog are called directly, and the value returned tells
 * the menu library whether the bar stays open.
 */
#include "frontend/commands.h"

#include "common/log.h"
#include "common/settings.h"
#include "cpu/z80/z80.h"
#include "frontend/controller_dialog.h"
#include "machine/dumps.h"
#include "machine/io_area.h"
#include "machine/processors.h"
#include "machine/shutdown.h"

#include <allegro.h>

namespace {

// The Sound menu's choices, which nothing reads.
bool ym2612_enable = true;
bool psg_enable = true;

// A menu entry calls a function without arguments, so the value and the settings are fixed at
// compile time. The fold stores the one value in each setting listed, from left to right.
template <auto Value, auto&... Settings>
int set()
{
    ((Settings = Value), ...);
    return D_CLOSE;
}

// A fixed rate must also switch the automatic one off, or the next measurement would replace the
// skip chosen here.
template <u8 Skip>
int set_frame_rate()
{
    frame_skip = Skip;
    return set<false, auto_frame_skip>();
}

// The bar closes only if machine_dump returns true; on false it stays open, so that the player can
// choose again.
template <dump Which>
int write_dump()
{
    return machine_dump(Which) ? D_CLOSE : D_REDRAW;
}

// The bar closes after Cancel too, since the dialog reports nothing back.
int open_controller_dialog(const char* title, int player)
{
    gui_controller_dialog(title, player);
    return D_CLOSE;
}

}  // namespace

// File.

int menu_hide_gui()
{
    return D_CLOSE;
}

int menu_quit()
{
    // No value is returned after this call, so the function relies on machine_exit not coming
    // back.
    machine_exit();
}

// The entries that have nothing behind them lead here.
int menu_not_available()
{
    return open_controller_dialog("Controller 1", 1);
}

// Cpu.

int menu_reset_main_68000_cpu()
{
    machine_reset_68000(m68k_main_context);
    return D_CLOSE;
}

int menu_reset_sub_68000_cpu()
{
    machine_reset_68000(m68k_sub_context);
    return D_CLOSE;
}

// The Z80 stays held until the game releases it again.
int menu_reset_z80_cpu()
{
    z80_reset();
    machine_hold_z80();
    return D_CLOSE;
}

// The flag has the opposite sense to the entry: enabling stores false, disabling stores true.
int menu_z80_interupt_enable()
{
    return set<false, z80_int_disabled>();
}

int menu_z80_interupt_disable()
{
    return set<true, z80_int_disabled>();
}

// Only clears the flag and closes the bar; no monitor command is run from inside the menu.
int menu_debugger()
{
    return set<false, dbg_idle>();
}

int menu_h_interupt_enable()
{
    return set<true, hint_enabled>();
}

int menu_h_interupt_disable()
{
    return set<false, hint_enabled>();
}

// Raster effects are the line interrupt by another name.
int menu_raster_fx_enable()
{
    return set<true, hint_enabled>();
}

// Both this menu and the H interrupt menu write hint_enabled, so the last choice made in either
// one counts.
int menu_raster_fx_disable()
{
    return set<false, hint_enabled>();
}

int menu_dump_ram()
{
    return write_dump<dump::ram>();
}

int menu_dump_rom()
{
    return write_dump<dump::rom>();
}

int menu_dump_cram()
{
    return write_dump<dump::cram>();
}

int menu_dump_vram()
{
    return write_dump<dump::vram>();
}

int menu_dump_vsram()
{
    return write_dump<dump::vsram>();
}

int menu_dump_z80_ram()
{
    return write_dump<dump::z80_ram>();
}

// Options.

int menu_player1_control()
{
    return open_controller_dialog("Controller 1", 1);
}

int menu_player2_control()
{
    return open_controller_dialog("Controller 2", 2);
}

// Only the device changes. The pad's type is kept, and the controller dialog opens with it
// selected the next time.
int menu_player1_keyboard()
{
    return set<pad_on_keyboard, pad1_joystick>();
}

int menu_player2_keyboard()
{
    return set<pad_on_keyboard, pad2_joystick>();
}

int menu_version_usa()
{
    return set<market::usa, console_region>();
}

int menu_version_europe()
{
    return set<market::europe, console_region>();
}

int menu_version_japan()
{
    return set<market::japan, console_region>();
}

// The five fixed entries store the skips 0, 2, 4, 6 and 8. gui_mark_frame_rate finds the entry
// again as half the skip, so a change here needs one there.
int menu_frame_rate_1()
{
    return set_frame_rate<0>();
}

int menu_frame_rate_2()
{
    return set_frame_rate<2>();
}

int menu_frame_rate_3()
{
    return set_frame_rate<4>();
}

int menu_frame_rate_4()
{
    return set_frame_rate<6>();
}

int menu_frame_rate_5()
{
    return set_frame_rate<8>();
}

// The skip in force stays until the next drawn frame measures a new one.
int menu_frame_rate_auto()
{
    return set<true, auto_frame_skip>();
}

int menu_tile_based()
{
    return set<renderer::tile_based, gfx_engine>();
}

int menu_line_based()
{
    return set<renderer::line_based, gfx_engine>();
}

// Sound.

int menu_sound_enable_sound()
{
    return set<true, ym2612_enable, psg_enable>();
}

int menu_sound_disable_sound()
{
    return set<false, ym2612_enable, psg_enable>();
}

int menu_psg_enable_sound()
{
    return set<true, psg_enable>();
}

int menu_psg_disable_sound()
{
    return set<false, psg_enable>();
}

int menu_ym2612_enable_sound()
{
    return set<true, ym2612_enable>();
}

int menu_ym2612_disable_sound()
{
    return set<false, ym2612_enable>();
}

// The output's rate is fixed: these only close the bar.
int menu_rate_11025()
{
    return D_CLOSE;
}

int menu_rate_22050()
{
    return D_CLOSE;
}

int menu_rate_44100()
{
    return D_CLOSE;
}

// Sega CD.

int menu_sega_cd_ver_1_10()
{
    // The four BIOS commands store 0 to 3, in the order of their menu entries.
    return set<0, scd_bios_choice>();
}

int menu_sega_cd_ver_2_00()
{
    return set<1, scd_bios_choice>();
}

// The Japanese BIOS needs a Japanese console; the European one leaves the region as it is.
int menu_mega_cd_japan_ver_1_00()
{
    // The region stays Japanese when another BIOS is chosen afterwards, for none of the other
    // three commands sets it back.
    console_region = market::japan;
    return set<2, scd_bios_choice>();
}

int menu_mega_cd_europe_ver_2_00()
{
    return set<3, scd_bios_choice>();
}

int menu_log_file_enable()
{
    // Only the flag changes; no file is opened or closed here.
    return set<true, scd_log_enabled>();
}

int menu_log_file_disable()
{
    return set<false, scd_log_enabled>();
}

int menu_dump_sub_cpu_program_ram()
{
    return write_dump<dump::program_ram>();
}

int menu_dump_word_ram_1m_bank_0()
{
    return write_dump<dump::word_ram_bank0>();
}

int menu_dump_word_ram_1m_bank_1()
{
    return write_dump<dump::word_ram_bank1>();
}

int menu_dump_word_ram_2m()
{
    return write_dump<dump::word_ram_2m>();
}
