#include "platform/window.h"

#include "platform/dialogs.h"
#include "platform/quit.h"

#include <allegro.h>
#include <cerrno>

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

bool window_start_library()
{
    // No exit routine is registered: the program shuts the library down itself, and not behind a lost display.
    const bool started = install_allegro(SYSTEM_AUTODETECT, &errno, nullptr) == 0;
    quit_catch_signals();
    if (!started)
        return false;

    set_window_title("Tovi");
    set_close_button_callback(quit_request);
    install_keyboard();
    install_timer();
    install_mouse();
    create_mouse_pointer();
    dialogs_give_way_to_quit();
    return true;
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
    // Left to itself the library takes the whole screen, and hides the terminal that the debugger needs.
    if (set_gfx_mode(card == GFX_AUTODETECT ? GFX_AUTODETECT_WINDOWED : card, width, height, 0, 0) != 0)
        return false;

    // A new mode brings the library's own pointer, in the game's colours, and puts it in the middle of the screen.
    // A menu opened with the keyboard would start from the entry under it.
    if (card != GFX_TEXT) {
        set_mouse_sprite(mouse_pointer);
        position_mouse(width - pointer_size, height - pointer_size);
    }
    return true;
}
