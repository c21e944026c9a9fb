#include "video/tile_renderer.h"

#include "video/pattern.h"
#include "video/plane.h"
#include "video/sprites.h"
#include "video/window_plane.h"

#include <algorithm>

namespace {

// The walk along a name table. It runs one entry behind its counters: at column 0 it holds the last entry of the row
// above, which belongs one cell left of the plane.
struct plane_walk {
    layer_pair layers;
    int corner_y;  // of the extra copy of the entry at row 30
    int hscroll;
    int vscroll;
    int column = 0;
    int row = 0;
};

// A plane of 128 cells does not wrap.
bool wraps(int cells)
{
    return cells == 32 || cells == 64;
}

int wrap_scroll(int scroll, int cells)
{
    return wraps(cells) ? scroll & (cells * cell_size - 1) : scroll;
}

void render_plane_cell(const plane_walk& walk, const cell& entry)
{
    BITMAP* const layer = layer_of(entry, walk.layers);

    int hscroll = walk.hscroll;
    const bool in_view = (walk.column <= 24 && hscroll <= 319) || (walk.column <= 44 && hscroll <= 179);
    if (!in_view)
        hscroll -= vdp_plane_width * cell_size;
    const int x = (walk.column - 1) * cell_size + hscroll;
    const int y = (walk.column == 0 ? walk.row - 1 : walk.row) * cell_size;

    // First the copy that lies a whole plane lower, then the cell in its own place.
    int vscroll = walk.vscroll - vdp_plane_height * cell_size;
    render_plane_tile(layer, entry, x, y - vscroll);
    if (wraps(vdp_plane_height) && walk.row < vdp_plane_height) {
        vscroll = walk.vscroll;
        render_plane_tile(layer, entry, x, y - vscroll);
    }
    if (walk.column == 0 && walk.row == 30)
        render_plane_tile(layer, entry, x, walk.corner_y - vscroll);
}

void render_plane(plane plane, int steps, layer_pair layers, int corner_y)
{
    plane_walk walk{.layers = layers,
                    .corner_y = corner_y,
                    .hscroll = wrap_scroll(plane_hscroll(plane, 0), vdp_plane_width),
                    .vscroll = wrap_scroll(plane_vscroll(plane), vdp_plane_height)};
    for (int step = 0; step < steps; ++step) {
        render_plane_cell(walk, decode_cell(vram_word(plane_base(plane) + 2 * (step - 1))));
        if (++walk.column == vdp_plane_width) {
            walk.column = 0;
            walk.row++;
        }
    }
}

// Each plane is walked as far as its span, but equal spans are not trusted beyond 4000 entries.
int walk_length(int span)
{
    return vdp_plane_a_span == vdp_plane_b_span ? std::min(span, 4000) : span;
}

}  // namespace

void render_frame_tile_based()
{
    render_clear_layers(tile_back_layer, {tile_a_low_layer, tile_sprite_low_layer, tile_b_high_layer, tile_a_high_layer,
                                          tile_sprite_high_layer});
    render_plane(plane_a, walk_length(vdp_plane_a_span), {tile_a_low_layer, tile_a_high_layer}, 248);
    render_plane(plane_b, walk_length(vdp_plane_b_span), {tile_back_layer, tile_b_high_layer}, 232);
    render_sprites({tile_sprite_low_layer, tile_sprite_high_layer});
    render_keep_background();
    if (render_layer_enable.window)
        render_window(tile_a_high_layer);
    render_compose_tile_layers();
}
