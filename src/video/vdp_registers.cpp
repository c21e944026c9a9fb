#include "video/vdp_registers.h"

#include <algorithm>

namespace {

constexpr u16 usual_span = 4500;
constexpr u16 plane_b_extra_span = 52;

// The place for whatever has to follow the plane's width. So far nothing does.
void render_hscroll_size_hook()
{
}

// The pattern 10 is no size, and leaves the old one.
bool decode_plane_size(u32 pattern, u8& cells)
{
    constexpr std::array<u8, 4> sizes{32, 64, 0, 128};
    if (sizes[pattern] != 0)
        cells = sizes[pattern];
    return sizes[pattern] != 0;
}

// A name table is taken to end where the nearest table above it begins, if one is nearer than all the others.
u16 plane_span(u16 base, u16 other_plane_base)
{
    std::array distances{other_plane_base, vdp_sprite_base, vdp_window_base, vdp_hscroll_base};
    for (u16& table : distances)
        table = table > base ? table - base : usual_span;

    const u16 nearest = *std::ranges::min_element(distances);
    if (std::ranges::count(distances, nearest) > 1)
        return usual_span;
    // Only the other plane can make the span longer than usual.
    return nearest == distances.front() ? nearest : std::min(nearest, usual_span);
}

void vdp_update_plane_spans()
{
    vdp_plane_a_span = plane_span(vdp_plane_a_base, vdp_plane_b_base);
    vdp_plane_b_span = plane_span(vdp_plane_b_base, vdp_plane_a_base) + plane_b_extra_span;
}

void decode_dma_registers()
{
    constexpr std::array kinds{dma_kind::transfer, dma_kind::transfer, dma_kind::fill, dma_kind::copy};
    const u8 source_high = vdp_regs[vdp_dma_source_high];
    vdp_dma_enable = bit(vdp_regs[vdp_mode_2], 4);
    vdp_dma_kind = kinds[bits(source_high, 7, 6)];
    vdp_dma_length = make_word(vdp_regs[vdp_dma_length_high], vdp_regs[vdp_dma_length_low]);
    vdp_dma_source =
        bits(source_high, 6, 0) << 16 | make_word(vdp_regs[vdp_dma_source_middle], vdp_regs[vdp_dma_source_low]);
}

}  // namespace

void vdp_decode_registers()
{
    vdp_plane_a_base = low_word(vdp_regs[vdp_plane_a_table] << 10);
    vdp_window_base = low_word(vdp_regs[vdp_window_table] << 10);
    vdp_plane_b_base = low_word(vdp_regs[vdp_plane_b_table] << 13);
    vdp_sprite_base = low_word(vdp_regs[vdp_sprite_table] << 9);
    vdp_hscroll_base = low_word(vdp_regs[vdp_hscroll_table] << 10);
    vdp_cells_per_line = bit(vdp_regs[vdp_mode_4], 7) || bit(vdp_regs[vdp_mode_4], 0) ? 40 : 32;
    decode_plane_size(bits(vdp_regs[vdp_plane_size], 5, 4), vdp_plane_height);
    if (decode_plane_size(bits(vdp_regs[vdp_plane_size], 1, 0), vdp_plane_width))
        render_hscroll_size_hook();
    vdp_update_plane_spans();
    decode_dma_registers();
}

// There is no decode here: what is not set below stays as it is until the program's first register write.
void vdp_reset_registers()
{
    std::fill_n(vdp_regs.begin(), vdp_dma_length_high, 0);
    vdp_regs[vdp_mode_1] = 0x04;
    vdp_regs[vdp_mode_2] = 0x64;
    vdp_regs[vdp_plane_a_table] = 0x30;
    vdp_regs[vdp_window_table] = 0x26;
    vdp_regs[vdp_plane_b_table] = 0x07;
    vdp_regs[vdp_sprite_table] = 0x54;
    vdp_regs[vdp_plane_size] = 0x11;

    vdp_plane_a_base = 0xC000;
    vdp_plane_b_base = 0xE000;
    vdp_hscroll_base = 0;
    vdp_cells_per_line = 40;
    vdp_dma_enable = false;
    vdp_dma_kind = dma_kind::none;
    vdp_dma_length = 0;
    vdp_dma_source = 0;
}
