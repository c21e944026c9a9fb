/*
 * Turns held keys or joystick buttons into the byte that a controller port gives. Each read
 * samples the player's chosen device into a set of flags, and data_byte packs the group that the
 * port's latch selects. No button state is kept between reads.
 */
#include "machine/pads.h"

#include "common/settings.h"

#include <allegro.h>

namespace {

// One layout serves both the scancodes bound to a pad and the flags of what is held. read_keyboard
// fills the flags by position, so its list has to follow the order of these fields.
template <typename Input>
struct pad {
    Input a, b, c, start, up, down, left, right;
};
using pad_keys = pad<int>;
using pad_buttons = pad<bool>;

// clang-format off
constexpr pad_keys player1_keys{.a = KEY_A, .b = KEY_S, .c = KEY_D, .start = KEY_ENTER,
                                .up = KEY_UP, .down = KEY_DOWN, .left = KEY_LEFT, .right = KEY_RIGHT};
constexpr pad_keys player2_keys{.a = KEY_Z, .b = KEY_X, .c = KEY_C, .start = KEY_RSHIFT,
                                .up = KEY_HOME, .down = KEY_END, .left = KEY_DEL, .right = KEY_PGDN};
// clang-format on

pad_buttons read_keyboard(const pad_keys& keys)
{
    const auto held = [](int scancode) { return key[scancode] != 0; };
    return {held(keys.a),  held(keys.b),    held(keys.c),    held(keys.start),
            held(keys.up), held(keys.down), held(keys.left), held(keys.right)};
}

// Both players share the first joystick.
pad_buttons read_joystick()
{
    // Allegro refreshes joy only when it is polled; without this call the buttons would not
    // change.
    poll_joystick();
    const auto held = [](int button) { return joy[0].button[button].b != 0; };
    // On each axis d1 is the digital flag for left or up, d2 the one for right or down.
    const JOYSTICK_AXIS_INFO& across = joy[0].stick[0].axis[0];
    const JOYSTICK_AXIS_INFO& along = joy[0].stick[0].axis[1];
    return {.a = held(0),
            .b = held(2),
            .c = held(3),
            .start = held(1),
            .up = along.d1 != 0,
            .down = along.d2 != 0,
            .left = across.d1 != 0,
            .right = across.d2 != 0};
}

pad_buttons read_buttons(u32 device, const pad_keys& keys)
{
    // Only the low byte names the device. Any other value gives a pad with nothing held, not an
    // error.
    switch (low_byte(device)) {
    case pad_on_keyboard: return read_keyboard(keys);
    case pad_on_joystick: return read_joystick();
    default: return {};
    }
}

// A pressed button pulls its line low.
u8 data_byte(const pad_buttons& held, u32 latch)
{
    // Bits 6 and 7 of the result stay 0. With the select line high, an idle pad gives 0x3F and Up
    // alone 0x3E; with it low, an idle pad gives 0x30 and A alone 0x20.
    const auto line = [](bool pressed, int position) { return pressed ? 0 : 1 << position; };
    if (!bit(latch, 6))
        return line(held.a, 4) | line(held.start, 5);
    return line(held.up, 0) | line(held.down, 1) | line(held.left, 2) | line(held.right, 3) | line(held.b, 4) |
           line(held.c, 5);
}

}  // namespace

u8 pad1_read_byte()
{
    return data_byte(read_buttons(pad1_joystick, player1_keys), pad1_latch);
}

u8 pad2_read_byte()
{
    return data_byte(read_buttons(pad2_joystick, player2_keys), pad2_latch);
}
