/*
 * Ends the program by one of two ways. Both deliberate exits go through shut_down, which saves
 * battery RAM, releases everything and sets has_shut_down; an exit that bypasses it is caught by
 * the handler registered here.
 */
#include "machine/shutdown.h"

#include "machine/battery_ram.h"
#include "machine/log_files.h"
#include "machine/save_state.h"
#include "machine/settings_file.h"
#include "platform/cd_kit.h"
#include "platform/config_file.h"
#include "platform/joystick.h"
#include "platform/quit.h"
#include "platform/window.h"
#include "sound/snd.h"
#include "sound/ym2612.h"
#include "video/layers.h"
#include "video/vdp_memories.h"

#include <atomic>
#include <cstdlib>

namespace {

std::atomic<bool> has_shut_down;

[[noreturn]] void shut_down(int status)
{
    cdk_close();
    log_close_files();
    // Saving must come before forgetting.
    sram_save();
    sram_forget();

    vdp_free_memories();
    state_free_buffer();
    snd_close();
    ym2612_shutdown();
    render_destroy_layers();
    window_stop_library();
    has_shut_down = true;
    std::exit(status);
}

}  // namespace

void machine_exit()
{
    joystick_save_settings();
    config_save();
    settings_save();
    shut_down(EXIT_SUCCESS);
}

void machine_exit_if_requested()
{
    if (quit_requested())
        machine_exit();
}

void machine_exit_failed()
{
    shut_down(EXIT_FAILURE);
}

void machine_guard_against_sudden_exit()
{
    // The exit may be taken on another thread, and must not go on to destroy what the main thread is still using.
    std::atexit([] {
        // std::exit in shut_down runs this handler too, and then there is nothing left to do.
        if (has_shut_down)
            return;
        sram_write_copy();
        // std::_Exit doesn't flush open streams, so it is done here; it also skips the destructors
        // of static objects.
        std::fflush(nullptr);
        std::_Exit(EXIT_FAILURE);
    });
}
