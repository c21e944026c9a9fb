// The VDP's DMA, which runs to its end inside the control-port write that starts it and costs the 68000 no time.
#pragma once

#include "common/types.h"

void vdp_dma(u32 command);
