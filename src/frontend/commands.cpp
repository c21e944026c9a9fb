#include "frontend/commands.h"

#include "cpu/z80/z80.h"
#include "frontend/controller_dialog.h"
#include "machine/processors.h"
#include "machine/shutdown.h"

int menu_hide_gui()
{
    return D_CLOSE;
}

int menu_quit()
{
    machine_exit();
}

int menu_reset_main_68000_cpu()
{
    machine_reset_68000(m68k_main_context);
    return D_CLOSE;
}

int menu_reset_sub_68000_cpu()
{
    machine_reset_68000(m68k_sub_context);
    return D_CLOSE;
}

// The Z80 stays held until the game releases it again.
int menu_reset_z80_cpu()
{
    z80_reset();
    return menu_set<false, z80_running>();
}

int menu_player1_control()
{
    gui_controller_dialog("Controller 1", 1);
    return D_CLOSE;
}

int menu_player2_control()
{
    gui_controller_dialog("Controller 2", 2);
    return D_CLOSE;
}

int menu_mega_cd_japan_ver_1_00()
{
    console_region = market::japan;
    return menu_set<2, scd_bios_choice>();
}
