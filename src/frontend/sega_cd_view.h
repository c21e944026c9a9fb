// The Sega CD menu's view of the disc: the side file's name, and where the sub 68000's program lay and what its header
// said, as the last load found them.
#pragma once

// Prints on standard output, and draws one line on the screen.
int menu_view_sega_cd_info();
