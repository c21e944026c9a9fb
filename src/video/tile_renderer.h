// The tile renderer: draws whole cells, with one scroll for each plane and frame, and runs no 68000 code.
#pragma once

void render_frame_tile_based();
