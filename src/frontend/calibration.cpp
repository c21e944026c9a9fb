#include "frontend/calibration.h"

#include "machine/shutdown.h"
#include "platform/dialogs.h"
#include "platform/joystick.h"
#include "platform/quit.h"

namespace {

void ask(const char* first_line, const char* second_line)
{
    clear_bitmap(screen);
    gui_textout_ex(screen, first_line, SCREEN_W / 2, 80, dialog_light_colour, dialog_dark_colour, TRUE);
    gui_textout_ex(screen, second_line, SCREEN_W / 2, 90, dialog_light_colour, dialog_dark_colour, TRUE);
}

void poll_until(auto done)
{
    for (poll_joystick(); !done() && !quit_requested(); poll_joystick())
        rest(1);
}

bool button_held(int button)
{
    return joy[0].button[button].b != 0;
}

// A key does as well as a button.
void wait_for_press()
{
    clear_keybuf();
    poll_until([] { return button_held(0) || button_held(1) || keypressed() != 0; });
    clear_keybuf();
}

// The pause lets the player take the finger off the button that ended the screen before.
void wait_for_corner()
{
    if (!quit_requested())
        rest(1000);
    poll_until([] { return !button_held(0) || !button_held(1); });
    wait_for_press();
}

}  // namespace

// The centre was taken when the driver started; the first screen only waits for the player.
void gui_calibrate_joystick()
{
    show_mouse(nullptr);
    ask("Center the Joystick", "and press a button");
    wait_for_press();

    ask(" Move Joystick to the top left", " and press a button ");
    wait_for_corner();
    calibrate_joystick_tl();

    ask(" Move Joystick to the bottom right", "and press a button");
    wait_for_corner();
    calibrate_joystick_br();
    show_mouse(screen);
}

void gui_calibrate_joystick_by_keyboard()
{
    ask("Press 'D' for digital", "or 'A' for analog");
    poll_until([] { return key[KEY_D] != 0 || key[KEY_A] != 0 || key[KEY_ESC] != 0; });
    if (key[KEY_ESC] != 0)
        machine_exit();
    if (key[KEY_A] != 0)
        gui_calibrate_joystick();
}
