#include "video/palette.h"

#include "video/vdp_memories.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int cram_colours = 64;
constexpr int level_scale = 4;  // from a nibble to the library's six bits

// A colour word is 0000 BBB0 GGG0 RRR0.
RGB convert_colour(u16 word)
{
    const auto level = [word](int lowest) { return static_cast<u8>(bits(word, lowest + 3, lowest) * level_scale); };
    return {level(0), level(4), level(8), 0};
}

bool same_colour(const RGB& a, const RGB& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

}  // namespace

// A window is painted anew for every palette that it is sent, so it is sent only one that differs.
void render_send_palette(int first, int last)
{
    PALETTE shown;
    get_palette_range(shown, first, last);
    if (!std::equal(screen_palette + first, screen_palette + last + 1, shown + first, same_colour))
        set_palette_range(screen_palette, first, last, FALSE);
}

void render_update_palette()
{
    for (int n = 0; n < cram_colours; ++n)
        screen_palette[n] = convert_colour(vdp_cram_read_word(2 * n));
    render_send_palette(0, cram_colours - 1);
}

void render_print_palette()
{
    for (const RGB& colour : std::span(screen_palette, 7))
        std::printf("%x\n%x\n%x\n", colour.b / level_scale, colour.g / level_scale, colour.r / level_scale);
}
