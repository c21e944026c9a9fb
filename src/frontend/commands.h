// The menus' own commands: those that change a setting, reset a processor or write a dump.
#pragma once

#include "common/log.h"
#include "common/settings.h"
#include "machine/dumps.h"

#include <allegro.h>

// The Sound menu's choices, which nothing reads.
inline bool ym2612_enable = true;
inline bool psg_enable = true;

template <auto Value, auto&... Settings>
int menu_set()
{
    ((Settings = Value), ...);
    return D_CLOSE;
}

template <u8 Skip>
int menu_frame_rate()
{
    frame_skip = Skip;
    return menu_set<false, auto_frame_skip>();
}

template <dump Which>
int menu_dump()
{
    return machine_dump(Which) ? D_CLOSE : D_REDRAW;
}

int menu_hide_gui();
int menu_quit();
int menu_reset_main_68000_cpu();
int menu_reset_sub_68000_cpu();
int menu_reset_z80_cpu();
int menu_player1_control();
int menu_player2_control();
int menu_mega_cd_japan_ver_1_00();

constexpr auto menu_not_available = menu_player1_control;
constexpr auto menu_player1_keyboard = menu_set<pad_on_keyboard, pad1_joystick>;
constexpr auto menu_player2_keyboard = menu_set<pad_on_keyboard, pad2_joystick>;

constexpr auto menu_debugger = menu_set<false, dbg_idle>;
constexpr auto menu_z80_interupt_enable = menu_set<false, z80_int_disabled>;
constexpr auto menu_z80_interupt_disable = menu_set<true, z80_int_disabled>;
constexpr auto menu_h_interupt_enable = menu_set<true, hint_enabled>;
constexpr auto menu_h_interupt_disable = menu_set<false, hint_enabled>;
constexpr auto menu_raster_fx_enable = menu_h_interupt_enable;
constexpr auto menu_raster_fx_disable = menu_h_interupt_disable;

constexpr auto menu_version_usa = menu_set<market::usa, console_region>;
constexpr auto menu_version_europe = menu_set<market::europe, console_region>;
constexpr auto menu_version_japan = menu_set<market::japan, console_region>;

constexpr auto menu_frame_rate_1 = menu_frame_rate<0>;
constexpr auto menu_frame_rate_2 = menu_frame_rate<2>;
constexpr auto menu_frame_rate_3 = menu_frame_rate<4>;
constexpr auto menu_frame_rate_4 = menu_frame_rate<6>;
constexpr auto menu_frame_rate_5 = menu_frame_rate<8>;
constexpr auto menu_frame_rate_auto = menu_set<true, auto_frame_skip>;
constexpr auto menu_tile_based = menu_set<renderer::tile_based, gfx_engine>;
constexpr auto menu_line_based = menu_set<renderer::line_based, gfx_engine>;

constexpr auto menu_sound_enable_sound = menu_set<true, ym2612_enable, psg_enable>;
constexpr auto menu_sound_disable_sound = menu_set<false, ym2612_enable, psg_enable>;
constexpr auto menu_psg_enable_sound = menu_set<true, psg_enable>;
constexpr auto menu_psg_disable_sound = menu_set<false, psg_enable>;
constexpr auto menu_ym2612_enable_sound = menu_set<true, ym2612_enable>;
constexpr auto menu_ym2612_disable_sound = menu_set<false, ym2612_enable>;
constexpr auto menu_rate_11025 = menu_hide_gui;
constexpr auto menu_rate_22050 = menu_hide_gui;
constexpr auto menu_rate_44100 = menu_hide_gui;

constexpr auto menu_sega_cd_ver_1_10 = menu_set<0, scd_bios_choice>;
constexpr auto menu_sega_cd_ver_2_00 = menu_set<1, scd_bios_choice>;
constexpr auto menu_mega_cd_europe_ver_2_00 = menu_set<3, scd_bios_choice>;
constexpr auto menu_log_file_enable = menu_set<true, scd_log_enabled>;
constexpr auto menu_log_file_disable = menu_set<false, scd_log_enabled>;

constexpr auto menu_dump_ram = menu_dump<dump::ram>;
constexpr auto menu_dump_rom = menu_dump<dump::rom>;
constexpr auto menu_dump_cram = menu_dump<dump::cram>;
constexpr auto menu_dump_vram = menu_dump<dump::vram>;
constexpr auto menu_dump_vsram = menu_dump<dump::vsram>;
constexpr auto menu_dump_z80_ram = menu_dump<dump::z80_ram>;
constexpr auto menu_dump_sub_cpu_program_ram = menu_dump<dump::program_ram>;
constexpr auto menu_dump_word_ram_1m_bank_0 = menu_dump<dump::word_ram_bank0>;
constexpr auto menu_dump_word_ram_1m_bank_1 = menu_dump<dump::word_ram_bank1>;
constexpr auto menu_dump_word_ram_2m = menu_dump<dump::word_ram_2m>;
