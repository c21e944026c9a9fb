/*
 * Holds the tables from which the library draws the menu bar and its menus, and ties each entry's
 * text to a command or a child menu. Each child table stands before the table that points to it,
 * so the file runs from the innermost menus out to the bar. The library calls the command itself
 * when an entry is chosen. The tables stay writable because the library's types ask for it and
 * because the Frame Rate menu's check mark is changed at run time.
 */
#include "frontend/menus.h"

#include "common/settings.h"
#include "frontend/commands.h"
#include "frontend/sega_cd_view.h"
#include "frontend/views.h"
#include "machine/cartridge.h"
#include "machine/save_state.h"
#include "segacd/boot.h"

namespace {

// The library never writes to an entry's text, though its type would let it.
constexpr MENU command(const char* text, int (*proc)())
{
    // An entry has either a command or a child. With a null command as well, it is a line that
    // does nothing when chosen.
    return {const_cast<char*>(text), proc, nullptr, 0, nullptr};
}

constexpr MENU submenu(const char* text, MENU* child)
{
    return {const_cast<char*>(text), nullptr, child, 0, nullptr};
}

// The null text marks the end. The library counts entries up to it, so a table without it would be
// read past its end.
constexpr MENU end{};

// clang-format off
MENU not_available_menu[]{
    // The & is not shown: it underlines the letter that follows and makes it the entry's key.
    command("&Not Available", menu_not_available),
    end,
};

// The row of underscores is a plain separator without a command. In "Quit\t" the tab divides the
// text from a right-aligned part, which is empty here.
MENU file_menu[]{
    command("Load Rom", menu_load_rom),
    submenu("Fix Checksum", not_available_menu),
    command("View Rom Info", menu_view_rom_info),
    command("Hide Gui", menu_hide_gui),
    command("About Tovi", menu_about_tovi),
    command("_____________", nullptr),
    command("Quit\t", menu_quit),
    end,
};

MENU z80_interupt_menu[]{
    command("enable", menu_z80_interupt_enable),
    command("disable", menu_z80_interupt_disable),
    end,
};

MENU h_interupt_menu[]{
    command("enable", menu_h_interupt_enable),
    command("disable", menu_h_interupt_disable),
    end,
};

// These entries set the same flag as the H Interupt menu, so the two menus cannot be set
// independently.
MENU raster_fx_menu[]{
    command("enable", menu_raster_fx_enable),
    command("disable", menu_raster_fx_disable),
    end,
};

// Commands differ in what they leave on the screen: the two register views keep the bar open, a
// dump keeps it open only when it fails, and the resets close it.
MENU cpu_menu[]{
    command("Reset Main 68000 Cpu", menu_reset_main_68000_cpu),
    command("Reset Sub 68000 Cpu", menu_reset_sub_68000_cpu),
    command("Reset Z80 Cpu", menu_reset_z80_cpu),
    submenu("Z80 Interupt", z80_interupt_menu),
    command("Debugger", menu_debugger),
    command("Save State", menu_save_state),
    command("Restore State", menu_restore_state),
    submenu("H Interupt", h_interupt_menu),
    submenu("Raster Fx", raster_fx_menu),
    command("View Genesis Registers", menu_view_genesis_registers),
    command("View Gate Array", menu_view_gate_array),
    command("Dump Ram", menu_dump_ram),
    command("Dump Rom", menu_dump_rom),
    command("Dump Cram", menu_dump_cram),
    command("Dump Vram", menu_dump_vram),
    command("Dump Vsram", menu_dump_vsram),
    command("Dump z80 ram", menu_dump_z80_ram),
    end,
};

MENU control_menu[]{
    command("Player1 control", menu_player1_control),
    command("Player2 control", menu_player2_control),
    end,
};

MENU version_menu[]{
    command("&USA", menu_version_usa),
    command("&Europe", menu_version_europe),
    command("&Japan", menu_version_japan),
    end,
};

// The order is fixed by gui_mark_frame_rate, which works with positions: entry n stands for the
// skip 2 * n, and "Auto" must come directly after the last fixed rate.
MENU frame_rate_menu[]{
    command("1", menu_frame_rate_1),
    command("2", menu_frame_rate_2),
    command("3", menu_frame_rate_3),
    command("4", menu_frame_rate_4),
    command("5", menu_frame_rate_5),
    command("Auto", menu_frame_rate_auto),
    end,
};

MENU gfx_engine_menu[]{
    command("Tile based", menu_tile_based),
    command("Line based", menu_line_based),
    end,
};

// One child table may serve several parents: "View Palette" and "Layers" here share
// not_available_menu with "Fix Checksum" in the File menu.
MENU options_menu[]{
    submenu("Control", control_menu),
    submenu("Version", version_menu),
    command("Display", menu_display),
    submenu("Frame Rate", frame_rate_menu),
    submenu("View Palette", not_available_menu),
    command("View Vram", menu_view_vram),
    submenu("Layers", not_available_menu),
    submenu("GFX Engine", gfx_engine_menu),
    end,
};

// Switches both chips together, while the next two menus switch one each.
MENU sound_switch_menu[]{
    command("Enable Sound", menu_sound_enable_sound),
    command("Disable Sound", menu_sound_disable_sound),
    end,
};

MENU psg_menu[]{
    command("Enable Sound", menu_psg_enable_sound),
    command("Disable Sound", menu_psg_disable_sound),
    end,
};

MENU ym2612_menu[]{
    command("Enable Sound", menu_ym2612_enable_sound),
    command("Disable Sound", menu_ym2612_disable_sound),
    end,
};

MENU rate_menu[]{
    command("11025", menu_rate_11025),
    command("22050", menu_rate_22050),
    command("44100", menu_rate_44100),
    end,
};

MENU sound_menu[]{
    submenu("Sound", sound_switch_menu),
    submenu("PSG", psg_menu),
    submenu("Ym2612", ym2612_menu),
    submenu("Rate", rate_menu),
    end,
};

// The commands store the numbers 0 to 3 in this order. The Japanese entry also changes the
// console's region.
MENU bios_version_menu[]{
    command("Sega CD Ver 1.10", menu_sega_cd_ver_1_10),
    command("Sega CD Ver 2.00", menu_sega_cd_ver_2_00),
    command("Mega Cd Japan Ver 1.00", menu_mega_cd_japan_ver_1_00),
    command("Mega Cd Europe Ver 2.00", menu_mega_cd_europe_ver_2_00),
    end,
};

MENU log_file_menu[]{
    command("enable", menu_log_file_enable),
    command("disable", menu_log_file_disable),
    end,
};

}  // namespace

// The titles of the bar. This table and those after it stand outside the unnamed namespace, since
// the header declares them for other files.
MENU main_menu[]{
    submenu("File", file_menu),
    submenu("Cpu", cpu_menu),
    submenu("Options", options_menu),
    submenu("Sound", sound_menu),
    end,
};

MENU segacd_menu[]{
    command("Boot Sega CD", menu_boot_sega_cd),
    submenu("Bios Version", bios_version_menu),
    submenu("log file", log_file_menu),
    command("View Sega CD info", menu_view_sega_cd_info),
    command("Dump Sub Cpu Program Ram", menu_dump_sub_cpu_program_ram),
    command("Dump Word Ram 1m Bank 0", menu_dump_word_ram_1m_bank_0),
    command("Dump Word Ram 1m Bank 1", menu_dump_word_ram_1m_bank_1),
    command("Dump Word Ram 2m", menu_dump_word_ram_2m),
    end,
};

// "Joystick" opens the controller dialog, in which the keyboard can be chosen as well; "keyboard"
// sets the device without asking.
MENU player1_menu[]{
    command("keyboard", menu_player1_keyboard),
    command("Joystick", menu_player1_control),
    end,
};

MENU player2_menu[]{
    command("keyboard", menu_player2_keyboard),
    command("Joystick", menu_player2_control),
    end,
};

MENU about_menu[]{
    command("About TOVI", menu_not_available),
    end,
};

MENU spare_not_available_menu[]{
    command("&Not Available", menu_not_available),
    end,
};
// clang-format on

// The entries "1" to "5" stand for the skips 0 to 8, and "Auto" follows them.
void gui_mark_frame_rate()
{
    constexpr int auto_entry = 5;
    for (int entry = 0; entry <= auto_entry; ++entry) {
        // With automatic skip off and frame_skip at 4, entry 2, labelled "3", is marked. An odd
        // skip such as 3 matches no entry, and with automatic skip on only "Auto" is marked.
        const bool chosen = entry == auto_entry ? auto_frame_skip : !auto_frame_skip && frame_skip == 2 * entry;
        // Each entry is written, marked or not, so the earlier mark disappears.
        frame_rate_menu[entry].flags = chosen ? D_SELECTED : 0;
    }
}
