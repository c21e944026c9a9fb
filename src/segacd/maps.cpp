/*
 * Lays out what each 68000 finds at its addresses: memory by host pointer, ports by handler
 * functions. The maps for both word RAM modes and the four banks are built once, and a switch only
 * picks from them and installs the pick in both contexts. The bus handlers turn an address into a
 * register number, and a word into two byte accesses. A swap of the 1M banks moves their contents
 * and leaves the maps alone.
 */
#include "segacd/maps.h"

#include "common/log.h"
#include "common/memories.h"
#include "machine/main_bus.h"
#include "machine/processors.h"
#include "segacd/cd_bios.h"
#include "segacd/gate_array.h"

namespace {

constexpr std::size_t prg_bank_size = 128 * kilobytes;

// The gate array's bus handlers, for either side. A word is two bytes, the low one first, and a write sees only the low
// eight bits of its address.
template <auto Read>
u32 bus_gate_rb(u32 address, const m68k_read_region& region)
{
    return Read(address - region.low);
}

template <auto Read>
u32 bus_gate_rw(u32 address, const m68k_read_region& region)
{
    // The order shows at the drive's register 0x38, whose read moves the counter: with the counter
    // at 0x14, a word read gives 0x1414 and leaves 0x1E.
    const u8 low = bus_gate_rb<Read>(address + 1, region);
    return make_word(bus_gate_rb<Read>(address, region), low);
}

template <auto Write>
void bus_gate_wb(u32 address, u32 value, const m68k_write_region&)
{
    Write(low_byte(address), low_byte(value));
}

template <auto Write>
void bus_gate_ww(u32 address, u32 value, const m68k_write_region&)
{
    // The word 0x1234 written to 0xA12010 puts 0x34 in register 0x11, and then 0x12 in register
    // 0x10.
    Write(low_byte(address + 1), low_byte(value));
    Write(low_byte(address), high_byte(value));
}

constexpr auto bus_main_gate_rb = bus_gate_rb<scd_main_gate_read>;
constexpr auto bus_main_gate_rw = bus_gate_rw<scd_main_gate_read>;
constexpr auto bus_main_gate_wb = bus_gate_wb<scd_main_gate_write>;
constexpr auto bus_main_gate_ww = bus_gate_ww<scd_main_gate_write>;
constexpr auto bus_sub_gate_rb = bus_gate_rb<scd_sub_gate_read>;
constexpr auto bus_sub_gate_rw = bus_gate_rw<scd_sub_gate_read>;
constexpr auto bus_sub_gate_wb = bus_gate_wb<scd_sub_gate_write>;
constexpr auto bus_sub_gate_ww = bus_gate_ww<scd_sub_gate_write>;

// clang-format off
memory_map make_main_map(word_ram_mode mode, int bank)
{
    memory_map map;
    // Bank 3 starts at 3 * 0x20000, or 0x60000, in program RAM.
    map_add_rows(map, {memory_row(0x000000, 0x01FFFF, rom_image.data()),
                       {0x020000, 0x03FFFF, &scd_prg_ram[bank * prg_bank_size], scd_prg_ram.data()}});
    map_add_work_ram(map);
    if (mode == mode_2m)
        map_add_rows(map, {memory_row(0x200000, 0x23FFFF, scd_word_ram_2m.data())});
    else
        map_add_rows(map, {memory_row(0x200000, 0x21FFFF, scd_word_ram_1m_bank0.data()),
                           memory_row(0x220000, 0x23FFFF, scd_word_ram_1m_bank0.data())});
    map_add_console_ports(map);
    map_add_rows(map, {
        port_row(0xA12000, 0xA120FF, bus_main_gate_rb, bus_main_gate_rw, bus_main_gate_wb, bus_main_gate_ww),
        port_row(0xC00008, 0xC00009, nullptr,          nullptr,          vdp_writebyte,    bus_main_vdp_ww),
    });
    return map;
}

memory_map make_sub_map(word_ram_mode mode)
{
    memory_map map;
    map_add_rows(map, {memory_row(0x000000, 0x07FFFF, scd_prg_ram.data())});
    if (mode == mode_2m)
        map_add_rows(map, {memory_row(0x080000, 0x0BFFFF, scd_word_ram_2m.data())});
    else
        map_add_rows(map, {memory_row(0x080000, 0x09FFFF, scd_word_ram_1m_bank1.data()),
                           memory_row(0x0A0000, 0x0BFFFF, scd_word_ram_1m_bank1.data())});
    // The rows at 0x0E0000 and 0x0E0100 have to agree with stub_address and with the target of the
    // stub's write in cd_bios.cpp, or the BIOS's calls miss the handler.
    map_add_rows(map, {
        memory_row(0x0C0000, 0x0DFFFF, scd_word_ram_1m_bank1.data()),
        memory_row(0x0E0000, 0x0E00FF, scd_cdbios_stub.data()),
        port_row  (0x0E0100, 0x0E01FF, bus_sub_cdbios_rb, bus_sub_cdbios_rw, bus_sub_cdbios_wb, bus_sub_cdbios_ww),
        memory_row(0xFF0000, 0xFF7FFF, scd_pcm_area.data()),
        memory_row(0xFE0000, 0xFEFFFF, scd_backup_ram.data()),
        port_row  (0xFF8000, 0xFF81FF, bus_sub_gate_rb, bus_sub_gate_rw, bus_sub_gate_wb, bus_sub_gate_ww),
    });
    return map;
}
// clang-format on

struct mode_maps {
    std::array<memory_map, 4> main;  // by bank of program RAM, which only code follows: data is always bank 0's
    memory_map sub;
};

mode_maps make_maps(word_ram_mode mode)
{
    return {{make_main_map(mode, 0), make_main_map(mode, 1), make_main_map(mode, 2), make_main_map(mode, 3)},
            make_sub_map(mode)};
}

const mode_maps maps_1m = make_maps(mode_1m);
const mode_maps maps_2m = make_maps(mode_2m);

const mode_maps& install_maps(word_ram_mode mode, int bank)
{
    scd_word_ram_mode = mode;
    const mode_maps& maps = mode == mode_2m ? maps_2m : maps_1m;
    map_install(m68k_main_context, maps.main[bank]);
    map_install(m68k_sub_context, maps.sub);
    return maps;
}

}  // namespace

// Has to come before the sub 68000 is reset, since a 68000 takes its first stack pointer and
// program counter from address 0, which the sub map puts in program RAM.
void scd_setup_2m()
{
    scd_cdd_counter = 0;
    install_maps(mode_2m, 0);
    scd_trace("sega cd init\n");
}

void scd_set_word_ram_mode(word_ram_mode mode)
{
    // The sub 68000 is in the middle of its register write here, so the running context needs the
    // map as well as m68k_sub_context. Called while the main 68000 runs, this would hand it the
    // sub one's map.
    map_install(m68k_current_context, install_maps(mode, scd_prg_bank).sub);
}

void scd_swap_1m_banks()
{
    scd_ret = !scd_ret;
    scd_word_ram_1m_bank0.swap(scd_word_ram_1m_bank1);
    scd_swap_request = false;
}
