#include "video/line_renderer.h"

#include "video/pattern.h"
#include "video/plane.h"
#include "video/sprites.h"
#include "video/vdp.h"
#include "video/window_plane.h"

namespace {

constexpr int last_line = 223;

enum hscroll_mode : u8 { whole_screen, whole_screen_late, per_cell, per_line };

// Masked to the size that the planes had when the frame began.
struct scroll {
    u16 horizontal;
    u16 vertical;
};
std::array<scroll, 2> render_line_scroll;

// Each column is drawn once: a plane narrower than the screen does not repeat.
void draw_plane_line(plane plane, int line, layer_pair layers)
{
    const int width = vdp_plane_width * cell_size;
    const int height = vdp_plane_height * cell_size;

    u16 y = line + render_line_scroll[plane].vertical;
    if (y >= height)
        y -= height;
    u8* const low_row = layers.low->line[line];
    u8* const high_row = layers.high->line[line];

    u32 address = plane_base(plane) + y / cell_size * vdp_plane_width * 2;
    int x = static_cast<s16>(render_line_scroll[plane].horizontal + cell_size);
    for (int columns = vdp_plane_width; columns > 0; --columns, address += 2, x += cell_size) {
        // In a plane 512 pixels wide with a scroll of 500, the first cell comes to 508, wraps to
        // -4 and is skipped; the next lies at 4.
        if (x >= width - cell_size)
            x -= width;
        if (x < 0 || x > last_cell_x)
            continue;
        const cell entry = decode_cell(vram_word(address));
        // Eight bytes are written from x, which may be 327, so a layer's row needs at least 335.
        if (const pixel_row pixels = fetch_pattern_row(entry, y % cell_size); pixels != 0)
            draw_pixel_row((entry.priority ? high_row : low_row) + x, pixels, entry.palette);
    }
}

void render_line(int line)
{
    draw_plane_line(plane_b, line, {line_back_layer, line_b_high_layer});
    draw_plane_line(plane_a, line, {line_low_layer, line_high_layer});
}

void run_raster_step(int line)
{
    hv_counter_low = line;
    render_raster_step();
}

void render_lines()
{
    const u16 horizontal_mask = vdp_plane_width * cell_size - 1;
    const u16 vertical_mask = vdp_plane_height * cell_size - 1;
    const auto read_hscroll = [horizontal_mask](int line) {
        for (const plane plane : {plane_a, plane_b})
            render_line_scroll[plane].horizontal = plane_hscroll(plane, line) & horizontal_mask;
    };

    render_keep_background();
    for (const plane plane : {plane_a, plane_b})
        render_line_scroll[plane].vertical = plane_vscroll(plane) & vertical_mask;
    read_hscroll(0);

    const u32 mode = bits(vdp_regs[vdp_mode_3], 1, 0);
    for (int line = 1; line <= last_line; ++line) {
        if (mode == per_cell)
            read_hscroll(line - line % cell_size);
        if (mode == per_line)
            read_hscroll(line);

        // Here the step's changes already show in this line, in the other modes only from the
        // next.
        if (mode == whole_screen) {
            run_raster_step(line);
            render_line(line);
        } else {
            render_line(line);
            run_raster_step(line);
        }
    }
}

}  // namespace

void render_frame_line_based()
{
    render_clear_layers(line_back_layer, {line_low_layer, line_b_high_layer, line_high_layer});
    render_lines();
    // The sprites are read after the last step, so they show the tables as the whole frame left
    // them.
    render_sprites({line_low_layer, line_high_layer});
    render_window(line_high_layer);
    render_compose_line_layers();
}

void render_reset_line_scroll()
{
    render_line_scroll = {};
}
