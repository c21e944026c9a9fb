// The layers: a bitmap for each class of priority, which a renderer draws into and then composes onto the screen.
// A pixel is palette line * 16 + colour, and 0 is transparent.
#pragma once

#include "common/types.h"

#include <allegro.h>
#include <initializer_list>

constexpr int screen_width = 320;
constexpr int screen_height = 240;

// The line renderer's, from back to front. Their column 8 is the screen's first.
inline BITMAP* line_back_layer;  // the background colour and plane B low
inline BITMAP* line_low_layer;   // plane A low and the low sprites
inline BITMAP* line_b_high_layer;
inline BITMAP* line_high_layer;  // plane A high, the high sprites and the window

// The tile renderer's, from back to front.
inline BITMAP* tile_back_layer;  // the background colour and plane B low
inline BITMAP* tile_a_low_layer;
inline BITMAP* tile_sprite_low_layer;
inline BITMAP* tile_b_high_layer;
inline BITMAP* tile_a_high_layer;  // with the window
inline BITMAP* tile_sprite_high_layer;

inline BITMAP* tile_composite;

// The two layers between which a priority bit chooses.
struct layer_pair {
    BITMAP* low;
    BITMAP* high;
};

// Which of the tile renderer's layers are shown.
struct layer_gates {
    bool window = true;
    bool a_low = true;
    bool a_high = true;
    bool back = true;
    bool b_high = true;
    bool sprite_low = true;
    bool sprite_high = true;
};
inline layer_gates render_layer_enable;

bool render_create_layers();
void render_destroy_layers();

// A frame is drawn on the background colour that the frame before it kept.
void render_clear_layers(BITMAP* back, std::initializer_list<BITMAP*> others);
void render_keep_background();

void render_compose_line_layers();
void render_compose_tile_layers();

void render_blit_shifted(int offset);  // the composite once more, moved to the right
