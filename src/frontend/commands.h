// The menus' own commands: those that change a setting, reset a processor or write a dump. Each gives D_CLOSE to
// close the bar, or D_REDRAW to keep it open.
#pragma once

// File.
int menu_hide_gui();
int menu_quit();
int menu_not_available();

// Cpu.
int menu_reset_main_68000_cpu();
int menu_reset_sub_68000_cpu();
int menu_reset_z80_cpu();
int menu_z80_interupt_enable();
int menu_z80_interupt_disable();
int menu_debugger();
int menu_h_interupt_enable();
int menu_h_interupt_disable();
int menu_raster_fx_enable();
int menu_raster_fx_disable();
int menu_dump_ram();
int menu_dump_rom();
int menu_dump_cram();
int menu_dump_vram();
int menu_dump_vsram();
int menu_dump_z80_ram();

// Options.
int menu_player1_control();
int menu_player2_control();
int menu_player1_keyboard();
int menu_player2_keyboard();
int menu_version_usa();
int menu_version_europe();
int menu_version_japan();
int menu_frame_rate_1();
int menu_frame_rate_2();
int menu_frame_rate_3();
int menu_frame_rate_4();
int menu_frame_rate_5();
int menu_frame_rate_auto();
int menu_tile_based();
int menu_line_based();

// Sound.
int menu_sound_enable_sound();
int menu_sound_disable_sound();
int menu_psg_enable_sound();
int menu_psg_disable_sound();
int menu_ym2612_enable_sound();
int menu_ym2612_disable_sound();
int menu_rate_11025();
int menu_rate_22050();
int menu_rate_44100();

// Sega CD.
int menu_sega_cd_ver_1_10();
int menu_sega_cd_ver_2_00();
int menu_mega_cd_japan_ver_1_00();
int menu_mega_cd_europe_ver_2_00();
int menu_log_file_enable();
int menu_log_file_disable();
int menu_dump_sub_cpu_program_ram();
int menu_dump_word_ram_1m_bank_0();
int menu_dump_word_ram_1m_bank_1();
int menu_dump_word_ram_2m();
