// The window plane. It is drawn over plane A and not in its place, whatever its cells' priority.
#pragma once

#include <allegro.h>

void render_window(BITMAP* layer);
