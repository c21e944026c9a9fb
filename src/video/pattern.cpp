/*
 * Draws whole cells row by row, clipped to the layer.
 */
#include "video/pattern.h"

#include <algorithm>

void draw_cell(BITMAP* render_target, const cell& cell, u16 x, s16 y)
{
    if (x >= render_target->w)
        return;
    const int overhang = std::max(x + cell_size - render_target->w, 0);
    const int end_row = std::min(render_target->h - y, cell_size);
    for (int row = std::max(-y, 0); row < end_row; ++row) {
        // With 3 columns outside, the row is written 3 pixels further left and shifted by 3 bytes:
        // zeros lead, and the hidden pixels fall off.
        const pixel_row inside = fetch_pattern_row(cell, row) << 8 * overhang;
        draw_pixel_row(render_target->line[y + row] + x - overhang, inside, cell.palette);
    }
}

void render_plane_tile(BITMAP* render_target, const cell& cell, int x, int y)
{
    constexpr int last_cell_y = 229;
    // As unsigned words, negative positions become large and fail too.
    if (low_word(x) <= last_cell_x && low_word(y) <= last_cell_y)
        draw_cell(render_target, cell, low_word(x), static_cast<s16>(y));
}
