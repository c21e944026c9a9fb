/*
 * Keeps two sets of off-screen layers, one for line drawing and one for tile drawing, and stacks a
 * set into the picture on the screen. Colour 0 is transparent in every layer laid over another, so
 * the order of the overlays decides what is in front. The layers must be created before anything
 * else here is used, and the background colour kept before the layers are cleared with it.
 */
#include "video/layers.h"

#include "video/palette.h"
#include "video/vdp_registers.h"

#include <algorithm>
#include <array>
#include <span>
#include <utility>

namespace {

constexpr std::array line_layers{&line_back_layer, &line_low_layer, &line_b_high_layer, &line_high_layer};
constexpr std::array tile_layers{&tile_back_layer,   &tile_a_low_layer,  &tile_sprite_low_layer,
                                 &tile_b_high_layer, &tile_a_high_layer, &tile_sprite_high_layer,
                                 &tile_composite};

u8 render_bg_line;
u8 render_bg_index;

// This and the next do what the library's clear_to_color and masked_blit do, but those go pixel by pixel and would take
// most of a frame's time. The rows of a memory bitmap lie one behind the other.
void fill(BITMAP* layer, u8 colour)
{
    std::fill_n(layer->line[0], layer->w * layer->h, colour);
}

void overlay(const BITMAP* from, BITMAP* onto, int from_x, int x, int y, int width, int height)
{
    for (int row = y; row < y + height; ++row) {
        const u8* above = from->line[row] + from_x;
        u8* below = onto->line[row] + x;
        std::transform(above, above + width, below, below, [](u8 top, u8 bottom) { return top != 0 ? top : bottom; });
    }
}

bool create_layers(std::span<BITMAP** const> layers, int width, int height)
{
    for (BITMAP** layer : layers) {
        *layer = create_bitmap(width, height);
        // Layers made before the failure stay allocated, and the rest of the list is not tried.
        if (*layer == nullptr)
            return false;
        fill(*layer, 0);
    }
    return true;
}

void destroy_layers(std::span<BITMAP** const> layers)
{
    // The pointer is cleared along with its bitmap, so no freed layer can be reached through it.
    for (BITMAP** layer : layers)
        destroy_bitmap(std::exchange(*layer, nullptr));
}

bool is_wide()
{
    return vdp_cells_per_line == 40;
}

}  // namespace

bool render_create_layers()
{
    rectfill(screen, 0, 0, screen_width, screen_height, border_colour);
    return create_layers(line_layers, 336, 235) && create_layers(tile_layers, 325, 325);
}

void render_destroy_layers()
{
    destroy_layers(line_layers);
    destroy_layers(tile_layers);
}

void render_clear_layers(BITMAP* back, std::initializer_list<BITMAP*> others)
{
    // A background register of 0x25 gives colour 2 * 16 + 5 = 37. The other layers get 0, so
    // whatever is not drawn lets this colour show through.
    fill(back, render_bg_line + render_bg_index);
    for (BITMAP* layer : others)
        fill(layer, 0);
}

void render_keep_background()
{
    render_bg_line = bits(vdp_regs[vdp_background], 5, 4) * 16;
    render_bg_index = bits(vdp_regs[vdp_background], 3, 0);
}

void render_compose_line_layers()
{
    // The later layers win where several have a pixel. The result builds up in the back layer
    // itself, which has to be cleared before the next picture.
    for (const BITMAP* layer : {line_low_layer, line_b_high_layer, line_high_layer})
        overlay(layer, line_back_layer, 0, 0, 0, is_wide() ? 328 : 320, 224);

    if (is_wide()) {
        blit(line_back_layer, screen, 8, 1, 0, 0, 328, 223);
    } else {
        // The narrow picture stands in the middle, between two bars.
        blit(line_back_layer, tile_composite, 8, 0, 32, 0, 255, 223);
        // The picture takes columns 32 to 286. Both ends of a bar are included, so the left one
        // also covers column 32, and the bars have to be drawn after the picture.
        rectfill(tile_composite, 0, 0, 32, 225, border_colour);
        rectfill(tile_composite, 287, 0, 320, 225, border_colour);
        blit(tile_composite, screen, 0, 0, 0, 0, 320, 223);
    }
    render_update_palette();
}

void render_compose_tile_layers()
{
    constexpr int margin = 4, width = 314, height = 224;
    constexpr int sprite_margin = 8;  // the sprite layers sit four columns to the right of the planes'
    const auto lay = [](bool enabled, const BITMAP* layer, int from_x) {
        if (enabled)
            overlay(layer, tile_composite, from_x, margin, margin, width, height);
    };

    // This copies zeros as well and so wipes the last picture from the composite, which the
    // overlays below would leave showing through.
    if (render_layer_enable.back)
        blit(tile_back_layer, tile_composite, margin, margin, margin, margin, width, height);
    lay(render_layer_enable.a_low, tile_a_low_layer, margin);
    lay(render_layer_enable.sprite_low, tile_sprite_low_layer, sprite_margin);
    lay(render_layer_enable.b_high, tile_b_high_layer, margin);
    lay(render_layer_enable.a_high, tile_a_high_layer, margin);
    lay(render_layer_enable.sprite_high, tile_sprite_high_layer, sprite_margin);

    if (is_wide())
        blit(tile_composite, screen, 8, 8, 8, 8, 314, 212);
    else
        blit(tile_composite, screen, 8, 8, 32, 8, 240, 212);
    render_update_palette();
}

void render_blit_shifted(int offset)
{
    // An offset of 20 puts the picture at column 20 and narrows it by 20, so it ends at the right
    // edge. Offsets below 5 still start at column 5, and the library's blit clips what then passes
    // the edge.
    blit(tile_composite, screen, 8, 8, std::max(offset, 5), 8, screen_width - offset, 216);
}
