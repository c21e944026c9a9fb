#include "platform/window.h"

#include "platform/dialogs.h"
#include "platform/quit.h"

#include <allegro.h>
#include <cerrno>
#include <cstring>
#include <string>

namespace {

constexpr int pointer_size = 16;
BITMAP* mouse_pointer;

void create_mouse_pointer()
{
    mouse_pointer = create_bitmap(pointer_size, pointer_size);
    if (mouse_pointer == nullptr)
        return;
    clear_bitmap(mouse_pointer);
    triangle(mouse_pointer, 0, 0, 0, 12, 9, 9, dialog_dark_colour);
    triangle(mouse_pointer, 1, 2, 1, 10, 7, 8, dialog_light_colour);
}

}  // namespace

std::string window_start_library()
{
    // No exit routine is registered: the program shuts the library down itself, and not behind a lost display.
    // The drivers are named, so that the configuration file cannot choose one that cannot serve here.
    errno = 0;  // which the library sets where the display refused it
    const bool started = install_allegro(SYSTEM_XWINDOWS, &errno, nullptr) == 0;
    const int error = errno;
    quit_catch_signals();
    if (!started) {
        const std::string reason = allegro_error[0] != '\0' ? allegro_error : error != 0 ? std::strerror(error) : "";
        return "No display could be opened. Tovi needs an X display; is DISPLAY set?\n" +
               (reason.empty() ? "" : "The graphics library says: " + reason + "\n");
    }

    set_window_title("Tovi");
    set_close_button_callback(quit_request);
    if (install_keyboard() != 0 || install_timer() != 0)
        return "The keyboard and the timer cannot be started.\n";
    install_mouse();  // without it, the keyboard works the menus
    create_mouse_pointer();
    dialogs_give_way_to_quit();
    return "";
}

void window_stop_library()
{
    if (system_driver == nullptr)
        return;
    remove_mouse();
    destroy_bitmap(mouse_pointer);
    mouse_pointer = nullptr;
    allegro_exit();
}

bool window_set_mode(int card, int width, int height)
{
    // Left to itself, or to its configuration file, the library may take the whole screen, and hide the terminal that
    // the debugger needs.
    if (set_gfx_mode(card == GFX_AUTODETECT ? GFX_XWINDOWS : card, width, height, 0, 0) != 0)
        return false;

    // A new mode brings the library's own pointer, in the game's colours, and puts it in the middle of the screen.
    // A menu opened with the keyboard would start from the entry under it.
    if (card != GFX_TEXT) {
        set_mouse_sprite(mouse_pointer);
        position_mouse(width - pointer_size, height - pointer_size);
    }
    return true;
}
