// The menu bar, drawn over the picture while the emulation stands still.
#pragma once

// Returns when the bar closes, and leaves the screen for the caller to clear.
void gui_run_menu();
