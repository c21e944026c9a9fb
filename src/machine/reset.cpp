/*
 * Puts the machine's memories and state into two starting conditions. The power-on reset wipes
 * rom_image too, so it has to come before an image is installed, and the cartridge step after.
 */
#include "machine/reset.h"

#include "common/memories.h"
#include "machine/battery_ram.h"
#include "machine/io_area.h"
#include "machine/main_bus.h"
#include "machine/processors.h"
#include "machine/z80_bus.h"
#include "sound/ym2612.h"
#include "video/layers.h"
#include "video/line_renderer.h"
#include "video/vdp.h"
#include "video/vdp_memories.h"

namespace {

void clear_memories(auto&... memories)
{
    (memories.fill(0), ...);
}

}  // namespace

void machine_power_on_reset()
{
    sram_forget();
    ym2612_status_value = 3;
    z80_bank = z80_bank_bits = 0;
    machine_hold_z80();
    clear_memories(rom_image, work_ram, z80_ram);

    vdp_power_on_reset();
    render_layer_enable = {};
    render_reset_line_scroll();

    cd_status = 0;
    clear_memories(scd_prg_ram, scd_backup_ram, scd_word_ram_1m_bank0, scd_word_ram_1m_bank1, scd_word_ram_2m,
                   scd_cdbios_stub, scd_gate_regs);
    // These two follow the clearing of scd_gate_regs, which would wipe them.
    scd_gate_regs[3] = 0x41;
    scd_gate_regs[4] = 0xFF;
}

void machine_insert_cartridge()
{
    clear_memories(work_ram, z80_ram);
    vdp_clear_memories();
    m68k_main_context = {};
    // The map is installed after the context has been emptied, since the assignment replaces the
    // whole context.
    map_install(m68k_main_context, main_cart_map);
    sram_load();
}
