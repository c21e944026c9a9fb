/*
 * Goes through the window's table of cells in order, one word a cell, and draws the cells that lie
 * beyond the column boundary or the row boundary, on the side that bit 7 of each register picks.
 * Passing either test is enough.
 */
#include "video/window_plane.h"

#include "video/pattern.h"
#include "video/vdp_registers.h"

void render_window(BITMAP* layer)
{
    const bool on_the_right = bit(vdp_regs[vdp_window_columns], 7);
    const bool at_the_bottom = bit(vdp_regs[vdp_window_rows], 7);
    // The register counts in pairs of cells, so 5 puts the boundary at column 10.
    const u32 boundary_column = 2 * bits(vdp_regs[vdp_window_columns], 6, 0);
    const u32 boundary_row = bits(vdp_regs[vdp_window_rows], 6, 0);

    // Columns count from 1. Column 0 comes only once, with the word just below the table.
    u32 column = 0;
    u32 row = 0;
    for (int step = 0; step < vdp_plane_width * vdp_cells_per_line; ++step) {
        const bool in_columns = on_the_right ? column > boundary_column : column < boundary_column;
        const bool in_rows = at_the_bottom ? row >= boundary_row : row < boundary_row;
        if (in_columns || in_rows) {
            const cell entry = decode_cell(vram_word(vdp_window_base + 2 * (step - 1)));
            render_plane_tile(layer, entry, column * cell_size, row * cell_size);
        }
        if (++column > vdp_plane_width) {
            column = 1;
            row++;
        }
    }
}
