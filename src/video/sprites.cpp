#include "video/sprites.h"

#include "video/pattern.h"
#include "video/vdp_registers.h"

namespace {

constexpr int most_sprites = 81;  // which also ends a chain that links back into itself

// The position in the sprite table that is a layer's top left corner.
constexpr int origin_x = 120;
constexpr int origin_y = 128;

struct sprite {
    u16 x;
    u16 y;
    u32 columns;
    u32 rows;
    cell first_cell;
    u8 link;
};

sprite read_sprite(int number)
{
    const u32 address = vdp_sprite_base + 8 * number;
    const u16 size_and_link = vram_word(address + 2);
    return {.x = vram_word(address + 6),
            .y = vram_word(address),
            .columns = bits(size_and_link, 11, 10) + 1,
            .rows = bits(size_and_link, 9, 8) + 1,
            .first_cell = decode_cell(vram_word(address + 4)),
            .link = low_byte(size_and_link)};
}

void render_sprite_cell(BITMAP* render_target, const cell& cell, u16 x, s16 y)
{
    if (x <= last_cell_x && y >= -4 && y <= 223)
        draw_cell(render_target, cell, x, y);
}

// The patterns run down each column first.
void draw_sprite_cells(const sprite& sprite, layer_pair layers)
{
    cell cell = sprite.first_cell;
    for (u32 column = 0; column < sprite.columns; ++column) {
        const u32 x = sprite.x - origin_x + cell_size * (cell.mirrored ? sprite.columns - 1 - column : column);
        for (u32 row = 0; row < sprite.rows; ++row, ++cell.pattern) {
            const u32 y = sprite.y - origin_y + cell_size * (cell.upside_down ? sprite.rows - 1 - row : row);
            render_sprite_cell(layer_of(cell, layers), cell, low_word(x), static_cast<s16>(y));
        }
    }
}

}  // namespace

void render_sprites(layer_pair layers)
{
    std::array<sprite, most_sprites> chain;
    int count = 0;
    u8 next = 0;
    do {
        chain[count] = read_sprite(next);
        next = chain[count++].link;
    } while (next != 0 && count < most_sprites);

    // From the last to the first, which so ends up on top.
    while (count > 0)
        draw_sprite_cells(chain[--count], layers);
}
