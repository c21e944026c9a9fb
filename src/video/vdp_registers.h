// The VDP's registers, and what the renderers and the DMA derive from them.
#pragma once

#include "common/types.h"

#include <array>

enum vdp_register : u8 {
    vdp_mode_1 = 0,
    vdp_mode_2 = 1,
    vdp_plane_a_table = 2,
    vdp_window_table = 3,
    vdp_plane_b_table = 4,
    vdp_sprite_table = 5,
    vdp_background = 7,
    vdp_mode_3 = 11,
    vdp_mode_4 = 12,
    vdp_hscroll_table = 13,
    vdp_auto_increment = 15,
    vdp_plane_size = 16,
    vdp_window_columns = 17,
    vdp_window_rows = 18,
    vdp_dma_length_low = 19,
    vdp_dma_length_high = 20,
    vdp_dma_source_low = 21,
    vdp_dma_source_middle = 22,
    vdp_dma_source_high = 23,
};

inline std::array<u8, 24> vdp_regs;

inline bool vdp_display_enabled()
{
    return bits(vdp_regs[vdp_mode_2], 7, 6) != 0;
}

inline bool vdp_wants_line_interrupt()
{
    return bits(vdp_regs[vdp_mode_1], 7, 4) != 0;
}

enum class dma_kind : u8 { none, transfer, fill, copy };

// Derived from the registers after every write to one.
inline u16 vdp_plane_a_base;
inline u16 vdp_plane_b_base;
inline u16 vdp_window_base;
inline u16 vdp_sprite_base;
inline u16 vdp_hscroll_base;
inline u8 vdp_cells_per_line = 40;
inline u8 vdp_plane_width;  // in cells
inline u8 vdp_plane_height;
inline u16 vdp_plane_a_span;  // how far the tile renderer walks each name table
inline u16 vdp_plane_b_span;
inline bool vdp_dma_enable;  // a DMA runs whatever this says
inline dma_kind vdp_dma_kind;
inline u32 vdp_dma_length;  // in words
inline u32 vdp_dma_source;  // in words

void vdp_decode_registers();
void vdp_reset_registers();
