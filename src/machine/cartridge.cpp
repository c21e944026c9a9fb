/*
 * Puts a rom file into the machine and starts the processors on it. The menu path saves the old
 * battery RAM, then asks for a file, and a cancelled dialog or a file that cannot be read leaves
 * the current game in place.
 */
#include "machine/cartridge.h"

#include "common/settings.h"
#include "machine/battery_ram.h"
#include "machine/processors.h"
#include "machine/reset.h"
#include "machine/z80_bus.h"
#include "platform/dialogs.h"
#include "sound/audio.h"
#include "sound/ym2612.h"

#include <allegro.h>

void machine_insert_and_reset(const rom_file& file)
{
    // Has to come before rom_install, which overwrites the image that a save would be taken from.
    sram_forget();
    rom_install(file);
    machine_insert_cartridge();
    machine_start_z80();
    m68k_init();
    machine_reset_68000(m68k_main_context);
}

void machine_power_on_with(const rom_file& file)
{
    scd_mode = false;
    machine_power_on_reset();
    machine_insert_and_reset(file);
    ym2612_reset(0);
    audio_restore_volume();
}

int menu_load_rom()
{
    sram_save();
    if (const auto path = select_file("Load Rom (bin;smd)", rom_path, "bin;smd")) {
        if (const auto file = rom_read_file(*path))
            machine_power_on_with(*file);
    }
    return D_CLOSE;
}
