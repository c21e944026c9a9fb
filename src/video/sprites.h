// The sprites, which both renderers draw once a frame, when the planes are done.
#pragma once

#include "video/layers.h"

void render_sprites(layer_pair layers);
