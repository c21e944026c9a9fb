#include "video/vram_view.h"

#include "video/pattern.h"

// The view can be asked for before the layers exist, so it makes its own bitmap.
void render_view_vram()
{
    constexpr int top = 19;  // below the menu bar
    constexpr int patterns_per_row = 39;

    clear_bitmap(screen);
    BITMAP* vram_view_tile = create_bitmap(cell_size, cell_size);
    if (vram_view_tile == nullptr)
        return;

    // Pattern after pattern, neither mirrored nor upside down.
    cell shown{};
    for (int y = top; y < screen_height; y += cell_size) {
        for (int column = 0; column < patterns_per_row; ++column) {
            clear_bitmap(vram_view_tile);
            draw_cell(vram_view_tile, shown, 0, 0);
            ++shown.pattern;
            draw_sprite(screen, vram_view_tile, column * cell_size, y);
        }
    }
    destroy_bitmap(vram_view_tile);
}
