/*
 * Lets a player choose an input device from a list and stores the choice in that player's pad
 * settings. The row number in the list is the stored type, and it also selects the driver that the
 * joystick library is to use. Nothing is stored until the dialog closes with OK or Calibrate; a
 * joystick then has its driver started and, if asked for, is calibrated.
 */
#include "frontend/controller_dialog.h"

#include "common/settings.h"
#include "frontend/calibration.h"
#include "platform/joystick.h"

#include <array>

namespace {

struct controller {
    const char* name;
    int joy_type;
};
constexpr int keyboard_type = 0;
// The order matters: pad1_type and pad2_type hold an index into this table, and row 0 must remain
// the keyboard. AL_ID packs four characters into the number by which Allegro knows a driver.
constexpr std::array<controller, controller_type_count> controller_names{{
    {"Keyboard", 0},
    {"Joystick Standard", AL_ID('S', 'T', 'D', ' ')},
    {"Joystick 4 Button", joy_type_4_button},
    {"Joystick 6 Button", AL_ID('6', 'B', 'U', 'T')},
    {"Joystick 8 Button", AL_ID('8', 'B', 'U', 'T')},
    {"FSPRO", AL_ID('F', 'P', 'R', 'O')},
    {"WingEX", AL_ID('W', 'I', 'N', 'G')},
    {"SideWinder", AL_ID('S', 'W', ' ', ' ')},
    {"Gamepad Pro", AL_ID('G', 'P', 'R', 'O')},
    {"Snespad Lpt1", AL_ID('S', 'N', 'E', '1')},
    {"Snespad Lpt2", AL_ID('S', 'N', 'E', '2')},
    {"Snespad Lpt3", AL_ID('S', 'N', 'E', '3')},
}};

// The library asks for the length of the list with a negative index.
const char* gui_controller_list(int index, int* count)
{
    // Only the request for the length writes to count; a request for a row leaves it alone.
    if (index >= 0)
        return controller_names[index].name;
    *count = controller_names.size();
    return nullptr;
}

// Positions in the controller_dialog array below. They must follow any change in the order of its
// objects.
enum dialog_object : u8 { ok_button = 2, calibrate_button = 4, type_list = 5 };

DIALOG object(DIALOG_PROC proc, int x, int y, int width, int height, const void* content = nullptr, int flags = 0)
{
    return {proc, x, y, width, height, 0, 0, 0, flags, 0, 0, const_cast<void*>(content), nullptr, nullptr};
}

// The configuration file may translate the caption.
DIALOG button(int y, const char* caption)
{
    return object(d_button_proc, 208, y, 80, 16, get_config_text(caption), D_EXIT);
}

}  // namespace

void gui_controller_dialog(const char* title, int player)
{
    u8& type = player == 1 ? pad1_type : pad2_type;
    u32& device = player == 1 ? pad1_joystick : pad2_joystick;

    // Positions are relative to the box at 0, 0, and centring moves all objects together. The
    // empty object at the end stops the library's walk through the array.
    std::array controller_dialog{
        object(d_shadow_box_proc, 0, 0, 304, 160),
        object(d_ctext_proc, 152, 8, 1, 1, title),
        button(77, "OK"),
        button(99, "Cancel"),
        button(121, "Calibrate"),
        object(d_list_proc, 16, 46, 176, 95, reinterpret_cast<const void*>(gui_controller_list)),
        DIALOG{},
    };
    centre_dialog(controller_dialog.data());
    set_dialog_color(controller_dialog.data(), gui_fg_color, gui_bg_color);
    controller_dialog[type_list].d1 = type;

    // The result is the index of the object that closed the dialog. Cancel and ESC both leave the
    // settings as they were.
    const int closed_by = do_dialog(controller_dialog.data(), -1);
    if (closed_by != ok_button && closed_by != calibrate_button)
        return;

    type = controller_dialog[type_list].d1;
    device = type == keyboard_type ? pad_on_keyboard : pad_on_joystick;
    // With the keyboard chosen, Calibrate does the same as OK: the joystick driver is not touched.
    if (device == pad_on_keyboard)
        return;
    // There is one driver for both players.
    joy_type = controller_names[type].joy_type;
    initialise_joystick();
    if (closed_by == calibrate_button)
        gui_calibrate_joystick();
}
