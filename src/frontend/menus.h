// The menus. A command gives D_CLOSE to close the bar, or D_REDRAW to keep it open.
#pragma once

#include <allegro.h>

extern MENU main_menu[];

// No title of the bar leads to these.
extern MENU segacd_menu[];
extern MENU player1_menu[];
extern MENU player2_menu[];
extern MENU about_menu[];
extern MENU spare_not_available_menu[];

// Puts the check mark of the Frame Rate menu on the setting in force, if it has an entry.
void gui_mark_frame_rate();
