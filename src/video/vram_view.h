// The view of VRAM: its patterns side by side on the screen, in the colours of the first palette line.
#pragma once

void render_view_vram();
