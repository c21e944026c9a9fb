#include "frontend/menu_bar.h"

#include "frontend/menus.h"
#include "platform/dialogs.h"
#include "video/layers.h"
#include "video/palette.h"

#include <array>

namespace {

bool opens_bar(int scancode)
{
    return scancode == KEY_DOWN || scancode == KEY_LEFT || scancode == KEY_RIGHT || scancode == KEY_ENTER;
}

// The library's bar heeds the keyboard only while the mouse is on it. An arrow key or ENTER opens its first menu.
int menu_bar_proc(int message, DIALOG* object, int keypress)
{
    if (message != MSG_XCHAR || !opens_bar(keypress >> 8))
        return d_menu_proc(message, object, keypress);
    simulate_keypress(KEY_RIGHT << 8);
    simulate_keypress(KEY_DOWN << 8);
    return d_menu_proc(MSG_CLICK, object, 0) | D_USED_CHAR;
}

constexpr std::array<DIALOG, 2> gui_menu_template{{
    {menu_bar_proc, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, main_menu, nullptr, nullptr},
    {},
}};

void set_menu_colours()
{
    screen_palette[0] = {63, 63, 63, 0};
    screen_palette[dialog_dark_colour] = {15, 15, 15, 0};
    screen_palette[dialog_light_colour] = {55, 55, 55, 0};
    gui_bg_color = dialog_dark_colour;
    render_send_palette(240, 255);
}

}  // namespace

void gui_run_menu()
{
    std::array dialog = gui_menu_template;
    set_menu_colours();
    hline(screen, 0, 0, screen_width, 0);
    gui_mark_frame_rate();
    clear_keybuf();  // what was typed during play
    do_dialog(dialog.data(), -1);
}
