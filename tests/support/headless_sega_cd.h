// The Sega CD as the program's start finds it, which no reset of the machine brings back.
#pragma once

#include "segacd/disc.h"
#include "segacd/frame.h"
#include "segacd/state.h"

inline void forget_sega_cd()
{
    scd_word_ram_mode = mode_2m;
    scd_sub_reset_request = scd_sub_bus_request = scd_periph_flag = true;
    scd_ret = scd_sub_int2_request = scd_swap_request = scd_led_access = scd_led_ready = scd_cdd_host_clock = false;
    scd_prg_bank = 0;
    scd_int_enable = {};

    cdk_close();
    cd_drive_present = scd_program_loaded = false;
    cd_volume_file_path.clear();
    scd_boot_frames = 0;
}
