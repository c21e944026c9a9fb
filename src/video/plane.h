// The two scroll planes, which differ only in where their values lie.
#pragma once

#include "video/vdp_memories.h"
#include "video/vdp_registers.h"

enum plane : u8 { plane_a, plane_b };

inline u16 plane_base(plane plane)
{
    return plane == plane_a ? vdp_plane_a_base : vdp_plane_b_base;
}

// The H-scroll table holds a word for each plane on every line.
inline u16 plane_hscroll(plane plane, int line)
{
    return vram_word(vdp_hscroll_base + 4 * line + 2 * plane);
}

inline u16 plane_vscroll(plane plane)
{
    return vdp_vsram_read_word(2 * plane);
}
