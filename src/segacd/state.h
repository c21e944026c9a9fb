// What the gate array's registers stand for. A reset leaves all of it as it is.
#pragma once

#include "common/types.h"

#include <array>

// In 2M mode both processors share one word RAM; in 1M mode each has a bank of its own.
enum word_ram_mode : u8 { mode_1m = 1, mode_2m = 2 };
inline word_ram_mode scd_word_ram_mode = mode_2m;
inline bool scd_ret;
inline u8 scd_prg_bank;  // the quarter of program RAM that the main 68000 runs code from

// The main 68000's requests, which are served between frames.
inline bool scd_sub_int2_request;
inline bool scd_sub_reset_request = true;
inline bool scd_sub_bus_request = true;  // the sub 68000 does not run while it stands
inline bool scd_swap_request;

inline u8 scd_write_protect;  // read back, and never enforced
inline bool scd_periph_flag = true;
inline std::array<bool, 7> scd_int_enable;  // the sub 68000's, by level from 1 to 6

inline bool scd_led_access;
inline bool scd_led_ready;

// No drive stands behind the drive's registers: its status comes from a counter.
inline bool scd_cdd_host_clock;
inline u16 scd_cdd_counter;
