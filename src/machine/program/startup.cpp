/*
 * Brings up the host and the machine in a fixed order, then gets a cartridge either through the
 * title screen and the menu or from a path. machine_start_host has to run first, since both ways
 * rely on the memories and the graphics library that it sets up. A step that the program cannot do
 * without ends it with a message, whereas a missing CD drive is only reported.
 */
#include "machine/program/startup.h"

#include "common/settings.h"
#include "common/version.h"
#include "frontend/menu_bar.h"
#include "machine/cartridge.h"
#include "machine/io_area.h"
#include "machine/log_files.h"
#include "machine/processors.h"
#include "machine/program/frame_loop.h"
#include "machine/program/title_picture.h"
#include "machine/reset.h"
#include "machine/save_state.h"
#include "machine/screen_mode.h"
#include "machine/settings_file.h"
#include "machine/shutdown.h"
#include "platform/cd_kit.h"
#include "platform/config_file.h"
#include "platform/files.h"
#include "platform/joystick.h"
#include "platform/quit.h"
#include "platform/window.h"
#include "segacd/disc.h"
#include "segacd/maps.h"
#include "sound/audio.h"
#include "video/vdp_memories.h"

#include <cstdio>

namespace {

void require(bool done, const char* complaint, std::FILE* stream = stdout)
{
    if (!done) {
        std::fputs(complaint, stream);
        machine_exit_failed();
    }
}

void find_cd_drive()
{
    cd_drive_present = cdk_open();
    if (cd_drive_present)
        std::puts("CD-Rom Detected");
    else
        std::fprintf(stderr, "Couldn't find CD-ROM drive. %s\n", cdk_error());
}

void show_title_screen()
{
    machine_set_display_mode(GFX_AUTODETECT, title_width, title_height);
    title_draw(screen);
    // Keys typed before the picture was up would otherwise end the wait at once.
    clear_keybuf();
    while (keypressed() == 0 && mouse_b == 0) {
        // The frame loop is not running yet, so a request to quit has to be looked for here; rest
        // then gives up the processor between looks.
        machine_exit_if_requested();
        rest(1);
    }
}

// Whatever the start-up menu has chosen, the game begins in its own mode and with the usual frame skip.
void enter_game_screen()
{
    clear_keybuf();
    machine_enter_graphics_mode();
    frame_skip = initial_frame_skip;
}

}  // namespace

void machine_start_host()
{
    // Messages keep their order with those on the error stream, also in a pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // Set up before any file is opened, so that a signal or a sudden exit during the rest of the
    // start is already covered.
    quit_catch_signals();
    machine_guard_against_sudden_exit();

    // Comes before log_open_files, whose logs are themselves begun as drafts.
    file_sweep_drafts(".");
    config_open();
    require(log_open_files(), "cannnot open file.\n");
    std::puts("Tovi, a Genesis / Mega Drive emulator");
    std::printf("%s\n", version_text);
    require(settings_open(), "cannnot open file.\n");

    std::puts("Allocating memory...");
    // The allocations come before the power-on reset, which clears the machine's memories.
    require(vdp_allocate_memories() && state_allocate_buffer(), "No enough memory !\n");
    std::puts("Clearing Genesis Ram....");
    machine_power_on_reset();
    find_cd_drive();
    audio_init();

    // An empty string means that the library has started. The joystick, timer and keyboard calls
    // below need it running, so they cannot move above this.
    const std::string problem = window_start_library();
    require(problem.empty(), problem.c_str(), stderr);
    joystick_load_settings();
    install_int(machine_timer_tick, 1);
    clear_keybuf();
}

void machine_ask_for_cartridge()
{
    show_title_screen();
    machine_enter_graphics_mode();
    // The menu returns until a cartridge is loaded and Esc is not held: leaving it with Esc down
    // opens it again even when rom_loaded is true. A request to quit ends the program after any
    // stay.
    do {
        gui_run_menu();
        machine_exit_if_requested();
        clear_to_color(screen, 0);
    } while (!rom_loaded || key[KEY_ESC] != 0);
    enter_game_screen();
}

// The first pass also gives the sub 68000 a map and a reset, so that the debugger can look at it.
void machine_start_from_command_line(const char* path)
{
    // Read once and used for both insertions below. A path that cannot be read ends the program
    // before the machine is changed.
    const std::optional<rom_file> file = rom_read_file(path);
    if (!file)
        machine_exit_failed();

    scd_mode = z80_int_blocked = false;
    machine_power_on_reset();
    machine_insert_and_reset(*file);
    scd_setup_2m();
    machine_reset_68000(m68k_sub_context);

    enter_game_screen();
    // Inserted again so that the game starts from fresh memories and a new reset of the main 68000
    // and the Z80, whatever the steps since the first insertion have left.
    machine_insert_and_reset(*file);
}
