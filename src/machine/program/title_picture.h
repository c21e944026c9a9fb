// The title picture: Tovi's name over a lake at sundown. It is painted from a few curves, not stored.
#pragma once

#include <allegro.h>

constexpr int title_width = 640;
constexpr int title_height = 480;

// Also sets the picture's own palette.
void title_draw(BITMAP* target);
