/*
 * Switches between the game's graphics mode and the text mode, and installs or removes the
 * keyboard to match.
 */
#include "machine/screen_mode.h"

#include "machine/shutdown.h"
#include "platform/window.h"
#include "video/layers.h"

#include <cstdio>

void machine_set_display_mode(int card, int width, int height)
{
    display_width = width;
    display_height = height;
    if (!window_set_mode(card, width, height)) {
        std::printf("Error setting graphics mode\n%s\n\n", allegro_error);
        machine_exit_failed();
    }
}

void machine_enter_graphics_mode()
{
    machine_set_display_mode(GFX_AUTODETECT, screen_width, screen_height);
}

void machine_enter_text_mode()
{
    window_set_mode(GFX_TEXT, display_width, display_height);
    remove_keyboard();
}

void machine_leave_text_mode()
{
    // Checked first, so that a requested exit doesn't bring the window back.
    machine_exit_if_requested();
    install_keyboard();
    clear_keybuf();
    machine_enter_graphics_mode();
}
