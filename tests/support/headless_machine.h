// The whole machine without a display or a sound device. Alerts go to the error stream.
#pragma once

#include "common/settings.h"
#include "machine/cartridge.h"
#include "machine/io_area.h"
#include "machine/processors.h"
#include "machine/reset.h"
#include "machine/save_state.h"
#include "machine/schedule.h"
#include "sound/audio.h"
#include "sound/ym2612.h"
#include "support/headless_video.h"

// As the start-up menu finds it: no cartridge, no contexts and no layers.
inline void start_empty_machine()
{
    start_headless_video();
    state_free_buffer();
    state_allocate_buffer();
    ym2612_shutdown();
    audio_init_chips();

    machine_power_on_reset();
    m68k_main_context = m68k_sub_context = {};
    rom_path.clear();
    rom_size = 0;
    rom_loaded = scd_mode = hint_enabled = z80_int_disabled = z80_int_blocked = false;
    pad1_joystick = pad2_joystick = pad_on_keyboard;
    gfx_engine = renderer::line_based;
    console_region = market::usa;
    frame_skip = 0;
    auto_frame_skip = false;
    dbg_idle = true;
}

// Ready for its first frame, with the raw image as "game.bin" in the working directory would give it.
inline void start_headless_machine(std::vector<u8> image)
{
    start_empty_machine();
    machine_power_on_with({"game.bin", std::move(image)});
    machine_warm_up();
}
