/*
 * Draws small scenes with the line renderer and the tile renderer and compares pixels of the
 * screen with the expected colour numbers. Patterns, name tables, sprites and scroll values go in
 * through the VDP's ports, then a frame is rendered and read back. Tests on either_renderer run
 * once for each renderer, with GetParam() evening out their offsets; tests on scene call what they
 * need by name. A colour number is 16 times the palette plus the pattern's colour, so colour 7 in
 * palette 1 reads as 23.
 */
#include "video/fixture.h"
#include "video/line_renderer.h"
#include "video/palette.h"
#include "video/tile_renderer.h"
#include "video/vram_view.h"

using testing::ElementsAre;

namespace {

// The tables lie where the reset puts them, and the planes have 64 by 32 cells.
constexpr u16 plane_a = 0xC000, plane_b = 0xE000, window = 0x9800, sprite_table = 0xA800, scroll_table = 0xB000;
constexpr u16 mirrored = 0x0800, upside_down = 0x1000, palette_1 = 0x2000, palette_3 = 0x6000, high = 0x8000;

// Patterns 1 to 15 are all of their own colour. The marker's top row counts from 1 to 7 and ends transparent; its
// other rows begin with the colours 9 to 15, and are transparent behind that.
constexpr u16 marker = 16;

// Palette entries end at 63, so a pixel that still shows this number was not drawn.
constexpr int untouched = 99;

struct scene : video_test {
    scene()
    {
        render_create_layers();
        render_layer_enable = {};
        // The step is a global that a test may replace, so each scene begins with an empty one.
        render_raster_step = [] {};
        set_register(vdp_mode_4, 0x81);
        set_register(vdp_plane_size, 0x01);
        set_register(vdp_hscroll_table, scroll_table >> 10);
        render_keep_background();
        // A pattern is 16 words of four pixels each, 32 bytes in all; colour 15 gives 0xFFFF, the
        // most that a word holds.
        for (u16 colour = 1; colour < 16; ++colour)
            write(to_vram, 32 * colour, std::vector<u16>(16, 0x1111 * colour));
        write(to_vram, 32 * marker,
              {0x1234, 0x5670, 0x9000, 0, 0xA000, 0, 0xB000, 0, 0xC000, 0, 0xD000, 0, 0xE000, 0, 0xF000, 0});
        clear_to_color(screen, untouched);
    }

    // Rows follow each other at the plane's present width, so the plane size must be set before.
    // With 64 columns, column 3 of row 2 in plane_a lies at 0xC000 + 2 * 131 = 0xC106.
    static void place(u16 table, int column, int row, u16 entry)
    {
        write(to_vram, table + 2 * (row * vdp_plane_width + column), {entry});
    }

    static std::vector<int> pixels(int x, int y, int count, int step_x = 1, int step_y = 0)
    {
        std::vector<int> seen;
        for (int i = 0; i < count; ++i)
            seen.push_back(getpixel(screen, x + i * step_x, y + i * step_y));
        return seen;
    }

    static int pixel(int x, int y)
    {
        return getpixel(screen, x, y);
    }
};

// The tile renderer shows a plane's line y on screen row y, the line renderer one row higher. They also differ in the
// sprite position that is the screen's first column.
struct renderer_case {
    const char* name;
    void (*render)();
    int lift;
    int sprite_origin;
};
struct either_renderer : scene, testing::WithParamInterface<renderer_case> {
    // The link is the number of the sprite that follows in the chain. The case's own origin is
    // added to x, so that both renderers show the sprite at the same column.
    static void sprite(int number, int x, int line, u16 attributes, int size = 0, int link = 0)
    {
        write(to_vram, sprite_table + 8 * number,
              {low_word(line + 128), low_word(size << 8 | link), attributes, low_word(x + GetParam().sprite_origin)});
    }

    static std::vector<int> render_row(int x, int line, int count, int step = 1)
    {
        GetParam().render();
        return pixels(x, line - GetParam().lift, count, step);
    }
};
INSTANTIATE_TEST_SUITE_P(video, either_renderer,
                         testing::Values(renderer_case{"line", render_frame_line_based, 1, 128},
                                         renderer_case{"tile", render_frame_tile_based, 0, 124}),
                         [](const auto& info) { return info.param.name; });

TEST_P(either_renderer, cells_and_sprites_are_flipped_and_coloured_as_their_entries_say)
{
    const struct {
        u16 flags;
        int line;
        std::vector<int> row;
    } cases[]{
        {0, 0, {1, 2, 3, 4, 5, 6, 7, 0}},
        {0, 7, {15, 0, 0, 0, 0, 0, 0, 0}},
        {mirrored | palette_1, 0, {0, 23, 22, 21, 20, 19, 18, 17}},
        {upside_down, 0, {15, 0, 0, 0, 0, 0, 0, 0}},
        {upside_down | mirrored | palette_3, 1, {0, 0, 0, 0, 0, 0, 0, 62}},
    };
    for (const auto& c : cases) {
        place(plane_a, 3, 2, marker | c.flags);
        place(plane_b, 5, 2, marker | c.flags);
        sprite(0, 101, 16, marker | c.flags);
        // Plane A has the marker at x 24, plane B at 40 and the sprite at 101, so one expected row
        // serves all three.
        for (const int x : {24, 40, 101})
            EXPECT_EQ(render_row(x, 16 + c.line, 8), c.row) << "flags " << c.flags << " at x " << x;
    }
}

TEST_P(either_renderer, the_layers_lie_in_the_order_of_their_priorities)
{
    // Each column of cells holds two neighbours in that order, the nearer one in colour 2.
    place(plane_b, 2, 2, 1), place(plane_a, 2, 2, 2);
    place(plane_a, 3, 2, 1), sprite(0, 24, 16, 2, 0, 1);
    sprite(1, 32, 16, 1, 0, 2), place(plane_b, 4, 2, 2 | high);
    place(plane_b, 5, 2, 1 | high), place(plane_a, 5, 2, 2 | high);
    place(plane_a, 6, 2, 1 | high), sprite(2, 48, 16, 2 | high);
    // Takes one pixel from each of columns 2 to 7; column 7 is empty and shows the background.
    EXPECT_THAT(render_row(16, 16, 6, 8), ElementsAre(2, 2, 2, 2, 2, 0));
}

TEST_P(either_renderer, each_plane_scrolls_and_wraps_by_itself)
{
    place(plane_a, 0, 5, marker);
    place(plane_b, 62, 1, marker | palette_1);
    // Plane A's value comes first. 0x0200 is a full plane width of 512 pixels, so A moves by 21
    // only.
    write(to_vram, scroll_table, {0x0200 + 21, 66});
    write(to_vsram, 0, {10, low_word(-22)});
    EXPECT_THAT(render_row(20, 30, 3), ElementsAre(0, 1, 2));
    EXPECT_THAT(render_row(49, 30, 3), ElementsAre(0, 17, 18)) << "496 + 66 - 512";
}

TEST_P(either_renderer, the_background_colour_comes_one_frame_late)
{
    // 0x2F is colour 15 of palette 2, 32 + 15 = 47. The two calls below draw two frames in turn.
    set_register(vdp_background, 0x2F);
    EXPECT_THAT(render_row(100, 100, 1), ElementsAre(0));
    EXPECT_THAT(render_row(100, 100, 1), ElementsAre(47));
}

TEST_P(either_renderer, a_sprite_takes_its_patterns_column_by_column)
{
    // 0x09 means three cells wide and two high: bits 2 and 3 hold the width less one, bits 0 and 1
    // the height less one.
    sprite(0, 40, 40, 1, 0x09);
    EXPECT_THAT(render_row(40, 40, 4, 8), ElementsAre(1, 3, 5, 0));
    EXPECT_THAT(render_row(40, 48, 4, 8), ElementsAre(2, 4, 6, 0));
    // The upper four bits of 0xF9 must not change the size. The flip turns the sprite as a whole,
    // so its last pattern, 6, comes first.
    sprite(0, 40, 40, 1 | mirrored | upside_down, 0xF9);
    EXPECT_THAT(render_row(40, 40, 4, 8), ElementsAre(6, 4, 2, 0));
}

TEST_P(either_renderer, the_first_sprite_is_on_top_and_the_chain_ends_after_81)
{
    for (int number = 0; number < 100; ++number)
        sprite(number, 16 + 2 * number, 40, 1 + number % 2, 0, number + 1);
    // Sprite n covers eight pixels from 16 + 2n, so the first one found at x 22, 24 and 26 is
    // sprite 0, 1 and 2.
    EXPECT_THAT(render_row(22, 40, 3, 2), ElementsAre(1, 2, 1));
    // x 183 is the last pixel of sprite 80, the 81st in the chain; sprite 81 would reach 185.
    EXPECT_THAT(render_row(16 + 2 * 80 + 7, 40, 2), ElementsAre(1, 0));

    // Sprite 2 now leads back to sprite 1, so a renderer that followed the links without a limit
    // would never return.
    sprite(2, 200, 40, 3, 0, 1);
    EXPECT_THAT(render_row(200, 40, 1), ElementsAre(3)) << "a loop ends too";
}

TEST_P(either_renderer, a_sprite_is_cut_at_the_right_edge_and_does_not_come_back_on_the_left)
{
    sprite(0, 314, 40, marker, 0, 1);
    // If only the low nine bits of the position counted, this sprite would stand at x 16, among
    // the pixels read below.
    sprite(1, 0x8010, 41, 5);
    EXPECT_THAT(render_row(313, 40, 5), ElementsAre(0, 1, 2, 3, 4));
    EXPECT_THAT(render_row(8, 41, 16), testing::Each(0));
}

TEST_P(either_renderer, the_window_covers_the_side_that_its_registers_name)
{
    // These 2048 entries fill 0x1000 bytes and end just where the sprite table begins, at 0xA800.
    write(to_vram, window, std::vector<u16>(64 * 32, 7));
    const int left = GetParam().lift == 1 ? 0 : 8;  // the tile renderer puts the window a cell further right
    // The top bit of a register picks the far side: 0x05 covers rows 0 to 4, 0x85 row 5 and those
    // below. With both registers set, a cell belongs to the window if either covers it.
    const struct {
        int columns, rows;
        std::vector<int> row_4, row_5;  // columns 2 to 4
    } cases[]{
        {0x00, 0x00, {0, 0, 0}, {0, 0, 0}}, {0x02, 0x00, {7, 0, 0}, {7, 0, 0}}, {0x82, 0x00, {0, 0, 7}, {0, 0, 7}},
        {0x00, 0x05, {7, 7, 7}, {0, 0, 0}}, {0x02, 0x85, {7, 0, 0}, {7, 7, 7}},
    };
    for (const auto& c : cases) {
        set_register(vdp_window_columns, c.columns);
        set_register(vdp_window_rows, c.rows);
        EXPECT_EQ(render_row(left + 16, 39, 3, 8), c.row_4) << &c - cases;
        EXPECT_EQ(render_row(left + 16, 40, 3, 8), c.row_5) << &c - cases;
    }
}

TEST_P(either_renderer, only_the_line_renderer_puts_the_window_over_the_high_sprites)
{
    write(to_vram, window, std::vector<u16>(64 * 32, marker));
    set_register(vdp_window_rows, 5);
    sprite(0, 16, 16, 8 | high);
    // At x 22 the marker has colour 7 and at x 23 it is transparent, so there the sprite's 8 shows
    // even under the window.
    const std::vector<int> expected = GetParam().lift == 1 ? std::vector{7, 8} : std::vector{8, 8};
    EXPECT_EQ(render_row(22, 16, 2), expected);
}

TEST_F(scene, each_renderer_and_width_has_its_own_place_on_the_screen)
{
    write(to_vram, plane_a, std::vector<u16>(64 * 32, 5));
    render_frame_line_based();
    EXPECT_THAT((std::array{pixel(0, 0), pixel(319, 222), pixel(0, 223)}), ElementsAre(5, 5, untouched));

    set_register(vdp_mode_4, 0);
    render_frame_line_based();
    EXPECT_THAT(pixels(32, 1, 2), ElementsAre(border_colour, 5));
    EXPECT_THAT(pixels(286, 222, 2), ElementsAre(5, border_colour));
    EXPECT_EQ(pixel(100, 0), 0) << "no line is drawn there";

    // Without this the line renderer's frame would hide which pixels the tile renderer leaves
    // alone.
    clear_to_color(screen, untouched);
    render_frame_tile_based();
    // The diagonal step goes from (31, 7) to (32, 8) and so checks the left and top edges at one
    // corner.
    EXPECT_THAT(pixels(31, 7, 2, 1, 1), ElementsAre(untouched, 5));
    EXPECT_THAT(pixels(271, 219, 2), ElementsAre(5, untouched));

    set_register(vdp_mode_4, 0x01);
    render_frame_tile_based();
    EXPECT_THAT(pixels(7, 8, 2), ElementsAre(untouched, 5));
    EXPECT_THAT(pixels(317, 219, 2, 0, 1), ElementsAre(5, untouched));
}

TEST_F(scene, a_plane_narrower_than_the_screen_does_not_repeat)
{
    set_register(vdp_plane_size, 0x00);
    write(to_vram, plane_a, std::vector<u16>(32 * 32, 5));
    render_frame_line_based();
    EXPECT_THAT(pixels(239, 50, 3, 40), ElementsAre(5, 0, 0));
}

TEST_F(scene, the_tile_renderer_loses_a_plane_of_128_rows)
{
    set_register(vdp_plane_size, 0x30);
    write(to_vram, plane_a, std::vector<u16>(32 * 32, 5));
    render_frame_tile_based();
    EXPECT_EQ(pixel(100, 100), 0);
}

TEST_F(scene, the_scroll_mode_chooses_each_lines_entry_of_the_table)
{
    for (int row = 0; row < 28; ++row)
        place(plane_a, 0, row, 5);
    for (u16 line = 0; line < 224; ++line)
        write(to_vram, scroll_table + 4 * line, {low_word(10 + line)});
    for (const auto& [mode, left_edge] : {std::pair{0, 10}, {1, 10}, {2, 10 + 16}, {3, 10 + 21}}) {
        set_register(vdp_mode_3, mode);
        render_frame_line_based();
        EXPECT_THAT(pixels(left_edge - 1, 21 - 1, 2), ElementsAre(0, 5)) << "mode " << mode;
    }
}

TEST_F(scene, a_change_between_lines_shows_at_once_only_in_scroll_mode_0)
{
    render_raster_step = [] {
        if (hv_counter_low == 50)
            place(plane_a, 0, 6, 5);
    };
    for (const auto& [mode, line_50] : {std::pair{0, 5}, {1, 0}, {2, 0}, {3, 0}}) {
        // Takes back what the raster step of the pass before has written.
        place(plane_a, 0, 6, 0);
        set_register(vdp_mode_3, mode);
        render_frame_line_based();
        EXPECT_THAT(pixels(0, 49 - 1, 3, 0, 1), ElementsAre(0, line_50, 5)) << "mode " << mode;
    }
}

TEST_F(scene, a_colour_takes_four_bits_for_each_of_its_parts)
{
    // Blue, green and red are the nibbles from the second highest down, each shown times four:
    // 0x0E42 gives red 8, green 16, blue 56. The top nibble of 0xFF00 has no effect.
    write(to_cram, 2 * 62, {0x0E42, 0xFF00});
    render_frame_line_based();
    const auto shown = [](int entry) {
        RGB colour;
        get_color(entry, &colour);
        return std::array{colour.r, colour.g, colour.b};
    };
    EXPECT_THAT(shown(62), ElementsAre(8, 16, 56));
    EXPECT_THAT(shown(63), ElementsAre(0, 0, 60));
}

TEST_F(scene, the_vram_view_shows_39_patterns_in_a_row)
{
    write(to_vram, 32 * 40, {0xCD00});
    render_view_vram();
    EXPECT_THAT(pixels(0, 19, 3, 8), ElementsAre(0, 1, 2));
    // Pattern 40 is the second in the second row, 40 - 39 = 1, hence x 8 and y 19 + 8 = 27.
    EXPECT_THAT(pixels(8, 27, 3), ElementsAre(12, 13, 0));
    EXPECT_EQ(pixel(8, 18), 0);
}

}  // namespace
