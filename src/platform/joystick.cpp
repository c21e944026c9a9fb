#include "platform/joystick.h"

namespace {

constexpr const char* section = "joystick";
constexpr const char* type_entry = "joytype";

void take_calibration_step()
{
    if (num_joysticks > 0 && (joy[0].flags & JOYFLAG_CALIBRATE) != 0)
        calibrate_joystick(0);
}

}  // namespace

void initialise_joystick()
{
    remove_joystick();
    install_joystick(JOY_TYPE_AUTODETECT);
}

void calibrate_joystick_tl()
{
    take_calibration_step();
}

void calibrate_joystick_br()
{
    take_calibration_step();
}

// The library answers a type that it does not know by detecting the joystick, and then loads its calibration.
void joystick_load_settings()
{
    joy_type = get_config_id(section, type_entry, joy_type);
    initialise_joystick();
}

void joystick_save_settings()
{
    save_joystick_data(nullptr);
    set_config_id(section, type_entry, joy_type);
}
