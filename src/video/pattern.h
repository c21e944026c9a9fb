// Patterns, the 8x8 pictures of which planes, window and sprites are made, and the entries that name them.
#pragma once

#include "video/layers.h"
#include "video/vdp_memories.h"

#include <cstring>

constexpr int cell_size = 8;
constexpr int last_cell_x = 327;  // a cell that begins further right, or left of a layer, is not drawn at all

// A name-table entry, or a sprite's attribute word.
struct cell {
    u16 pattern;
    u8 palette;
    bool mirrored;
    bool upside_down;
    bool priority;
};

constexpr cell decode_cell(u16 entry)
{
    return {.pattern = low_word(bits(entry, 10, 0)),
            .palette = low_byte(bits(entry, 14, 13)),
            .mirrored = bit(entry, 11),
            .upside_down = bit(entry, 12),
            .priority = bit(entry, 15)};
}

inline BITMAP* layer_of(const cell& cell, const layer_pair& layers)
{
    return cell.priority ? layers.high : layers.low;
}

// One row of a cell is worked on as a whole: eight pixels in the bytes of a number, the leftmost lowest.
using pixel_row = u64;
constexpr pixel_row each_pixel = 0x0101010101010101;

// A pattern's row is four bytes of two pixels, the left one in the high nibble.
inline pixel_row fetch_pattern_row(const cell& cell, int row)
{
    u32 bytes;
    std::memcpy(&bytes, &vram[low_word(cell.pattern * 32 + (cell.upside_down ? 7 - row : row) * 4)], sizeof bytes);

    pixel_row spread = bytes;
    spread = (spread | spread << 16) & 0x0000FFFF0000FFFF;
    spread = (spread | spread << 8) & 0x00FF00FF00FF00FF;
    spread = (spread >> 4 | spread << 8) & 0x0F * each_pixel;
    return cell.mirrored ? __builtin_bswap64(spread) : spread;
}

// Writes the pixels that are not 0 over the eight at the place.
inline void draw_pixel_row(u8* place, pixel_row pixels, u8 palette)
{
    const pixel_row opaque = (pixels + 0x0F * each_pixel) >> 4 & each_pixel;
    pixel_row drawn;
    std::memcpy(&drawn, place, sizeof drawn);
    drawn = (drawn & ~(opaque * 0xFF)) | pixels | opaque * palette * 16;
    std::memcpy(place, &drawn, sizeof drawn);
}

// A whole cell, of which what lies above, below or right of the layer is dropped.
void draw_cell(BITMAP* render_target, const cell& cell, u16 x, s16 y);

// The same for a cell of a plane or of the window, which has to begin inside the picture.
void render_plane_tile(BITMAP* render_target, const cell& cell, int x, int y);
