#include "frontend/views.h"

#include "common/version.h"
#include "machine/rom.h"
#include "machine/screen_mode.h"
#include "platform/dialogs.h"
#include "video/vdp_registers.h"
#include "video/vram_view.h"

#include <allegro.h>

namespace {

int display_menu_card = GFX_AUTODETECT;

int draw_under_bar(auto draw)
{
    scare_mouse();
    draw();
    unscare_mouse();
    return D_REDRAW;
}

// Numbers and values in two columns, on a panel: the dark text could not be read on every game's picture.
void draw_registers(int first_number, std::span<const u8> values)
{
    constexpr int first_column_places = 13;
    rectfill(screen, 92, 16, 251, 151, dialog_light_colour);
    for (int place = 1; place <= std::ssize(values); ++place) {
        const int x = place <= first_column_places ? 100 : 200;
        const int y = place <= first_column_places ? 10 * place + 10 : 10 * place - 110;
        textprintf_ex(screen, font, x, y, dialog_dark_colour, -1, "%-5d", first_number + place - 1);
        textprintf_ex(screen, font, x + 20, y, dialog_dark_colour, -1, "%-5d", values[place - 1]);
    }
}

}  // namespace

int menu_view_genesis_registers()
{
    return draw_under_bar([] { draw_registers(1, std::span(vdp_regs).subspan(1)); });
}

int menu_view_gate_array()
{
    return draw_under_bar([] { draw_registers(0, std::span(scd_gate_regs).first(25)); });
}

int menu_view_vram()
{
    return draw_under_bar(render_view_vram);
}

int menu_view_rom_info()
{
    rom_info_fill();
    return show_alert(rom_info[0], rom_info[1], rom_info[2]);
}

int menu_about_tovi()
{
    show_alert(version_text);
    return D_CLOSE;
}

// The selector writes to its arguments also when it is cancelled; then the present mode is set again.
int menu_display()
{
    int card = display_menu_card, width = display_width, height = display_height;
    if (gfx_mode_select_filter(&card, &width, &height, nullptr, nullptr) != 0) {
        display_menu_card = card;
        display_width = width;
        display_height = height;
    }
    wait_for_escape_release();
    machine_set_display_mode(display_menu_card, display_width, display_height);
    return D_CLOSE;
}
