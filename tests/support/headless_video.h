// The VDP and its renderers without a display: the screen is a bitmap in memory.
#pragma once

#include "video/layers.h"
#include "video/vdp_memories.h"

#include <algorithm>
#include <cerrno>

// These, and no others.
inline void hold_keys(std::initializer_list<int> scancodes)
{
    std::fill_n(key, KEY_MAX, 0);
    for (const int scancode : scancodes)
        key[scancode] = 1;
}

// Every call gives fresh memories and no layers.
inline void start_headless_video()
{
    if (system_driver == nullptr) {
        install_allegro(SYSTEM_NONE, &errno, nullptr);
        screen = create_bitmap(screen_width, screen_height);
    }
    hold_keys({});
    render_destroy_layers();
    vdp_free_memories();
    vdp_allocate_memories();
}
