/*
 * Computes a picture pixel by pixel as palette indices and copies it, with two captions, to the
 * target bitmap. For each pixel, pixel_at tries the lettering first, then a star, then the sky
 * with its ridges or the lake. Shapes are signed distances, negative inside, that coverage turns
 * into soft edges. Shades are fractions that colour_of maps into one of two palette ramps;
 * fill_ramp colours those same entries, so both must work from the same ramp constants.
 */
#include "machine/program/title_picture.h"

#include "common/types.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The palette is two ramps, each running evenly through its stops: from the night to the sun, and the lettering's.
struct ramp {
    int first;
    int length;
    std::array<RGB, 7> stops;
};
// clang-format off
constexpr ramp dusk{0, 192, {{{1, 1, 5, 0}, {6, 5, 19, 0}, {19, 9, 31, 0}, {41, 14, 33, 0},
                              {59, 27, 26, 0}, {63, 46, 24, 0}, {63, 61, 46, 0}}}};
constexpr ramp ivory{192, 64, {{{4, 3, 13, 0}, {18, 12, 24, 0}, {33, 22, 32, 0}, {48, 34, 37, 0},
                                {60, 47, 42, 0}, {63, 57, 51, 0}, {63, 63, 61, 0}}}};
// clang-format on

constexpr double horizon = 340;
constexpr double sun_x = 320, sun_y = 318, sun_radius = 66;

struct ridge {
    double height;
    double phase;
    double shade;
};
constexpr ridge ridges[]{{52, 5.1, 0.10}, {84, 2.3, 0.24}, {112, 0.4, 0.38}};  // the nearest first

struct stroke {
    double x0, y0, x1, y1;
};
constexpr double letter_top = 78, letter_bottom = 172, pen_radius = 10;
constexpr stroke strokes[]{
    {130, letter_top, 214, letter_top},    {172, letter_top, 172, letter_bottom},  // T
    {368, letter_top, 412, letter_bottom}, {456, letter_top, 412, letter_bottom},  // V
    {504, letter_top, 504, letter_bottom},                                         // I
};
constexpr double o_x = 291, o_y = (letter_top + letter_bottom) / 2, o_radius = 49;

void fill_ramp(PALETTE palette, const ramp& ramp)
{
    for (int i = 0; i < ramp.length; ++i) {
        // The place stays below 6, so the stop after it always exists: the last entry of dusk,
        // 191, gives 5.97 and mixes stops 5 and 6. Entry 32 gives exactly 1, the second stop.
        const double place = i * (ramp.stops.size() - 1.0) / ramp.length;
        const RGB& from = ramp.stops[static_cast<int>(place)];
        const RGB& to = ramp.stops[static_cast<int>(place) + 1];
        const auto mix = [place](double a, double b) {
            return static_cast<u8>(std::lround(std::lerp(a, b, std::fmod(place, 1))));
        };
        palette[ramp.first + i] = {mix(from.r, to.r), mix(from.g, to.g), mix(from.b, to.b), 0};
    }
}

// From 0 to 1, and the same for a pixel every time.
double noise(u32 x, u32 y)
{
    u32 hash = x * 0x9E3779B1 + y * 0x85EBCA77;
    hash = (hash ^ hash >> 15) * 0x2C1B3C6D;
    hash = (hash ^ hash >> 13) * 0x297A2D39;
    return high_word(hash) / 65536.0;
}

// How much of a pixel lies inside a shape whose edge is so far away.
double coverage(double distance)
{
    // On the edge itself this gives 0.5; half a pixel inside it is 1, half a pixel outside it is
    // 0.
    return std::clamp(0.5 - distance, 0.0, 1.0);
}

// The mountains part in the middle, to leave the sun its valley.
double ridge_top(const ridge& ridge, double x)
{
    // Each term is 1 where its sine crosses zero and falls off on both sides, which makes sharp
    // crests.
    const auto peaks = [&](double length) { return 1 - std::abs(std::sin(x / length + ridge.phase * length)); };
    // At x = 320 the factor is 0.08, so even the ridge of height 112 rises less than 10 pixels
    // there; 150 pixels to either side it is back at 0.66.
    const double valley = 1 - 0.92 * std::exp(-std::pow((x - sun_x) / 150, 2));
    return horizon - ridge.height * valley * (0.42 + 0.48 * peaks(61) + 0.16 * peaks(23) + 0.05 * peaks(7));
}

double land_and_sky(double x, double y)
{
    const double from_sun = std::hypot(x - sun_x, y - sun_y) - sun_radius;
    double shade = 0.04 + 0.56 * std::pow(y / horizon, 1.7) + 0.24 * std::exp(-std::max(from_sun, 0.0) / 90);
    shade = std::lerp(shade, 1 - (y - sun_y + sun_radius) / 900, coverage(from_sun));

    double showing = 1;
    double land = 0;
    for (const ridge& ridge : ridges) {
        // Each ridge gets only the share that the nearer ones left showing, and the sky gets what
        // remains after the loop.
        const double covered = showing * coverage(ridge_top(ridge, x) - y);
        land += covered * (ridge.shade + (y - horizon) / 1400);
        showing -= covered;
    }
    return land + showing * shade;
}

// The lake mirrors the sky, rippled and darker towards the near shore.
double lake(double x, double depth)
{
    // The logarithm widens the waves as the depth grows; the 4 keeps it finite at the waterline,
    // where the depth is 0.
    const double ripple = std::sin(26 * std::log(depth + 4) + std::sin(x / 37));
    const double mirrored = land_and_sky(x + ripple * (2 + depth / 6), horizon - depth * (0.8 + 0.08 * ripple));
    return mirrored * (0.9 - depth / 330 + 0.03 * ripple);
}

// How far a point is from the nearest letter's edge.
double from_lettering(double x, double y)
{
    double nearest = std::abs(std::hypot(x - o_x, y - o_y) - o_radius);
    for (const stroke& line : strokes) {
        const double dx = line.x1 - line.x0, dy = line.y1 - line.y0;
        // The nearest point of the stroke, as a fraction of its length. The clamp gives round
        // ends: for (120, 78) and the bar from x = 130 it yields 0, the distance is 10, and less
        // the pen radius that is 0, just on the edge. A stroke needs two different ends, or this
        // divides by zero.
        const double along = std::clamp(((x - line.x0) * dx + (y - line.y0) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
        nearest = std::min(nearest, std::hypot(x - line.x0 - along * dx, y - line.y0 - along * dy));
    }
    return nearest - pen_radius;
}

int colour_of(const ramp& ramp, double shade)
{
    // The clamp keeps a shade in its own ramp: 1.0 in dusk would be entry 192, the first of ivory,
    // and becomes 191.
    return ramp.first + std::clamp(static_cast<int>(shade * ramp.length), 0, ramp.length - 1);
}

int pixel_at(int x, int y)
{
    if (const double ink = coverage(from_lettering(x, y)); ink > 0)
        return colour_of(ivory, ink * (1.05 - (y - letter_top) / 300));
    // About one pixel in 830 passes. Swapping the coordinates gives the brightness a hash of its
    // own.
    if (y < 220 && noise(y, x) > 0.9988)
        return colour_of(ivory, 0.3 + 0.7 * noise(x, y));

    // The shadow is the lettering moved 4 right and 5 down. Dividing the distance by 6 spreads its
    // edge over six pixels, and at its darkest it leaves 0.3 of the shade.
    const double shadow = 1 - 0.7 * coverage(from_lettering(x - 4, y - 5) / 6);
    const double grain = (noise(x, y) - 0.5) / 70;  // hides the steps between the colours
    return colour_of(dusk, (y < horizon ? land_and_sky(x, y) : lake(x, y - horizon)) * shadow + grain);
}

}  // namespace

void title_draw(BITMAP* target)
{
    // The pixels are written as single bytes through line[y], so the colour depth must be 8 here.
    BITMAP* picture = create_bitmap(title_width, title_height);
    if (picture == nullptr)
        return;
    for (int y = 0; y < title_height; ++y) {
        for (int x = 0; x < title_width; ++x)
            picture->line[y][x] = pixel_at(x, y);
    }
    const auto caption = [picture](const char* text, int y, double shade) {
        textout_centre_ex(picture, font, text, title_width / 2, y, colour_of(ivory, shade), -1);
    };
    caption("G E N E S I S  /  M E G A   D R I V E   E M U L A T O R", 204, 0.85);
    caption("press a key", 456, 0.85);

    PALETTE palette;
    // Entries 0 to 191 and 192 to 255: together the ramps leave no entry of the palette unset.
    fill_ramp(palette, dusk);
    fill_ramp(palette, ivory);
    set_palette(palette);
    blit(picture, target, 0, 0, 0, 0, title_width, title_height);
    destroy_bitmap(picture);
}
