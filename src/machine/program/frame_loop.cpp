/*
 * Runs the machine pass by pass: a frame of emulation, then, when the skip counter allows, a
 * picture followed by the setting and command keys. The menu and the debugger run nested inside a
 * pass, which goes on when they return. The millisecond timer runs beside all this and serves to
 * measure how long a picture takes.
 */
#include "machine/program/frame_loop.h"

#include "common/log.h"
#include "common/settings.h"
#include "debugger/debugger.h"
#include "frontend/menu_bar.h"
#include "machine/battery_ram.h"
#include "machine/dumps.h"
#include "machine/processors.h"
#include "machine/rom.h"
#include "machine/schedule.h"
#include "machine/screen_mode.h"
#include "machine/shutdown.h"
#include "platform/quit.h"
#include "segacd/frame.h"
#include "sound/audio.h"
#include "sound/snd.h"
#include "sound/ym2612.h"
#include "video/palette.h"

#include <atomic>

namespace {

// Raised on the timer thread and cleared by draw_frame, hence atomic.
std::atomic<u32> timer_ms;
u16 frame_skip_counter;

// The key that closed the menu is still held when the loop next looks, and counts only once it has been let go.
struct fresh_key {
    int scancode;
    bool left_over = false;
};
fresh_key quit_key{KEY_ESC};
fresh_key menu_key{KEY_SPACE};

bool held(int scancode)
{
    return key[scancode] != 0;
}

bool pressed_anew(fresh_key& fresh)
{
    const bool down = held(fresh.scancode);
    // The mark survives only while each look finds the key down. The first look that finds it up
    // clears it, and the next press counts; from then on a held key counts at every look.
    fresh.left_over &= down;
    return down && !fresh.left_over;
}

// Of several keys held, the last row wins.
struct value_key {
    int scancode;
    u8 value;
};
constexpr value_key frame_skip_keys[]{{KEY_F1, 2}, {KEY_F2, 4}, {KEY_F3, 6}, {KEY_F4, 8}, {KEY_F5, 10}};
constexpr value_key ym2612_status_keys[]{{KEY_F6, 2}, {KEY_F7, 1}, {KEY_F8, 3}};

void draw_frame()
{
    timer_ms = 0;
    machine_draw_frame();
    if (scd_mode)
        scd_draw_lamps();
    snd_sync = true;
    // timer_ms now holds the milliseconds that the drawing took. 25 ms gives 25 / 10 = 2, a
    // picture on every second pass; less than 10 ms gives 0, a picture on every pass.
    if (auto_frame_skip)
        frame_skip = static_cast<u8>(timer_ms / 10);
}

void read_setting_keys()
{
    for (const auto [scancode, skip] : frame_skip_keys) {
        if (held(scancode)) {
            frame_skip = skip;
            // Otherwise the next draw_frame would overwrite the skip just chosen.
            auto_frame_skip = false;
        }
    }
    for (const auto [scancode, status] : ym2612_status_keys) {
        if (held(scancode))
            ym2612_status_value = status;
    }
    if (held(KEY_F9))
        set_palette(desktop_palette);
}

void open_menu()
{
    audio_silence();
    gui_run_menu();
    clear_to_color(screen, border_colour);
    quit_key.left_over = menu_key.left_over = true;
}

void read_command_keys()
{
    if (pressed_anew(menu_key) || bit(mouse_b, 0))
        open_menu();
    audio_restore_volume();

    if (held(KEY_F11))
        machine_dump_memories();
    if (held(KEY_F10)) {
        machine_enter_text_mode();
        rom_load_second_block();
        machine_leave_text_mode();
    }
    // The debugger also opens without the key when dbg_idle has become false. machine_run_debugger
    // sets it back to true on entry, so one such request gives one stay.
    if (held(KEY_F12) || !dbg_idle) {
        scd_trace("Debugger");
        machine_run_debugger();
    }
}

}  // namespace

void machine_run_frame_loop()
{
    if (!machine_warm_up()) {
        std::puts("No enough memory !");
        machine_exit_failed();
    }
    // A false value left from before the loop would open the debugger at the first look at the
    // command keys.
    dbg_idle = true;

    // The quit key is looked at after every pass, while the other keys wait for a pass with a
    // picture.
    do
        machine_run_pass();
    while (!pressed_anew(quit_key) && !quit_requested());
    set_palette(desktop_palette);
    machine_exit();
}

void machine_run_pass()
{
    if (scd_mode)
        scd_run_pass();
    else
        machine_run_frame();

    if (++frame_skip_counter >= frame_skip) {
        frame_skip_counter = 0;
        draw_frame();
        read_setting_keys();
        read_command_keys();
    }
    sram_take_copy();
}

void machine_run_debugger()
{
    constexpr int main_cpu = 1, sub_cpu = 2;
    dbg_idle = true;
    machine_enter_text_mode();

    int cpu = main_cpu;
    // An answer of 1 or 2 switches the processor, dbg_quit ends the stay, and any other answer
    // goes round again with the same processor.
    for (int answer = cpu; answer != dbg_quit;) {
        if (answer == main_cpu || answer == sub_cpu)
            cpu = answer;
        m68k_context& context = cpu == main_cpu ? m68k_main_context : m68k_sub_context;
        m68k_set_context(context);
        answer = dbg_command_loop(cpu);
        // Stored before the other context can be loaded, so that changes made in the monitor are
        // not lost on a switch.
        m68k_get_context(context);
    }
    machine_leave_text_mode();
}

void machine_timer_tick()
{
    timer_ms++;
}
