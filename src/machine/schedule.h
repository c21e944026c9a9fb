// The cartridge machine's time: fixed slices of the two processors, with the interrupts between them.
#pragma once

// Once in a run, before the first frame. It also makes the renderers' layers, and fails when it cannot.
bool machine_warm_up();

void machine_run_frame();

// Composes the picture with the chosen renderer. While the display is off the screen keeps its last one.
void machine_draw_frame();
