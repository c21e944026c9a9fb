/*
 * Builds the main 68000's cartridge map and holds most of the handlers behind its ports. Memory
 * rows point straight at the arrays, while port rows name a handler for each kind of access, and
 * these pass the work to Z80 RAM, the sound chips or the VDP. The map is put together once, before
 * main runs, and holds pointers to the memories rather than copies, so a new image in the same
 * array needs no new map.
 */
#include "machine/main_bus.h"

#include "common/byte_order.h"
#include "common/log.h"
#include "common/memories.h"
#include "machine/io_area.h"
#include "machine/z80_bus.h"
#include "sound/psg.h"
#include "sound/ym2612.h"
#include "video/vdp.h"

#include <allegro.h>

namespace {

constexpr u32 z80_ram_window = 0xA00000;
constexpr u32 ym2612_ports = 0xA04000;
constexpr u32 vdp_data_port = 0xC00000;
constexpr u32 vdp_control_port = 0xC00004;

u32 bus_main_z80ram_rb(u32 address, const m68k_read_region&)
{
    // The row covers 0xA00000 to 0xA01FFF, so the index runs from 0 to 0x1FFF: address 0xA00038
    // reads z80_ram[0x38].
    return z80_ram[address - z80_ram_window];
}

u32 bus_main_z80ram_rw(u32 address, const m68k_read_region&)
{
    return load_console_word(&z80_ram[address - z80_ram_window]);
}

void bus_main_z80ram_wb(u32 address, u32 value, const m68k_write_region&)
{
    log_trace("68k wrote byte to z80 ram  %x  %x\n", value, address);
    z80_ram[address - z80_ram_window] = low_byte(value);
}

void bus_main_z80ram_ww(u32 address, u32 value, const m68k_write_region&)
{
    log_trace("68k wrote word to z80 ram  %x  %x\n", value, address);
    // The high byte goes to the lower address: 0x1234 written at 0xA00010 leaves 0x12 in
    // z80_ram[0x10] and 0x34 in z80_ram[0x11].
    z80_ram[address - z80_ram_window] = high_byte(value);
    z80_ram[address - z80_ram_window + 1] = low_byte(value);
}

u32 bus_main_ym2612_rb(u32, const m68k_read_region&)
{
    log_trace("68k read frmm snd chip\n");
    // The same variable that the frame loop's keys F6 to F8 set, so a player can change what a
    // program reads here.
    return ym2612_status_value;
}

u32 bus_main_ym2612_rw(u32, const m68k_read_region&)
{
    log_trace("68k read word frmm snd chip\n");
    return 0;
}

void bus_main_ym2612_wb(u32 address, u32 value, const m68k_write_region&)
{
    log_trace("68k wrote to snd chip\n");
    // The row covers four addresses, so the port number is 0 to 3: a write at 0xA04002 goes to
    // port 2.
    ym2612_port_write(0, address - ym2612_ports, low_byte(value));
}

void bus_main_ym2612_ww(u32 address, u32 value, const m68k_write_region&)
{
    log_trace("68k read word frmm snd chip\n");
    ym2612_port_write(0, address - ym2612_ports, low_byte(value));
}

void bus_main_psg_wb(u32, u32 value, const m68k_write_region&)
{
    log_trace("psg snd chip\n");
    psg_write(0, low_byte(value));
}

// Drops the word, but its row still claims the address, so the core's search finds a handler.
void bus_main_psg_ww(u32, u32, const m68k_write_region&)
{
}

void bus_main_z80bank_wb(u32, u32 value, const m68k_write_region&)
{
    log_trace("68kbyte wrote to z80 bank select %x \n", value);
    z80_bank_write(value);
}

void bus_main_z80bank_ww(u32, u32 value, const m68k_write_region&)
{
    log_trace("68k word wrote to z80 bank select %x \n", value);
    z80_bank_write(value);
}

// Keys with which a player can get a program past a wait for a status that never comes. The last one held wins.
struct status_key {
    int scancode;
    u8 status;
};
constexpr status_key status_keys[]{{KEY_F, 0x04}, {KEY_G, 0x06}, {KEY_H, 0xEE}, {KEY_J, 0xDD},
                                   {KEY_K, 0xCC}, {KEY_L, 0xBB}, {KEY_M, 0xA7}, {KEY_Z, 0x10},
                                   {KEY_X, 0x04}, {KEY_C, 0xFB}, {KEY_V, 0xFF}};

u32 bus_main_vdp_rb(u32, const m68k_read_region&)
{
    u8 status = low_byte(vdp_status_word);
    // With none of these keys held, the low byte of the VDP's own status stands. With F and Z
    // held, F gives 0x04 first, then Z, further down the table, replaces it with 0x10.
    for (const status_key& row : status_keys) {
        if (key[row.scancode] != 0)
            status = row.status;
    }
    return status;
}

// The data port is never read back: it too gives the status.
u32 bus_main_vdp_rw(u32, const m68k_read_region&)
{
    return vdp_status_word;
}

// There is no beam to follow, so the counter moves with every read.
void step_hv_counter()
{
    // Both halves move by one together. A half at 0xFE steps to 0xFF and is put back to 0 at once,
    // so no read sees 0xFF.
    for (u8* half : {&hv_counter_high, &hv_counter_low}) {
        if (++*half == 0xFF)
            *half = 0;
    }
}

u32 bus_main_hv_rb(u32, const m68k_read_region&)
{
    step_hv_counter();
    return hv_counter_low;
}

u32 bus_main_hv_rw(u32, const m68k_read_region&)
{
    constexpr u8 last_line_reported = 0xF9;
    step_hv_counter();
    // High halves of 0xFA to 0xFE turn the whole word into 0. From 0xF8 and 0x10, one read steps
    // to 0xF9 and 0x11 and gives 0xF911; the next steps the high half to 0xFA and gives 0.
    return hv_counter_high > last_line_reported ? 0 : make_word(hv_counter_high, hv_counter_low);
}

memory_map make_cartridge_map()
{
    // None of the ranges in this map overlap, so the order of the rows decides only how soon the
    // core finds one, not which one answers.
    memory_map map;
    map_add_rows(map, {memory_row(0x000000, 0x3FFFFF, rom_image.data())});  // writable: battery RAM lies inside it
    map_add_work_ram(map);
    // Rows for instruction fetches alone: data reads and writes at these addresses do not see
    // them. The second shows the cartridge image again under a top byte of 0xFF.
    map_add_rows(
        map, {code_row(0x600000, 0x603FFF, scd_backup_ram.data()), code_row(0xFF000000, 0xFF3FFFFF, rom_image.data())});
    map_add_console_ports(map);
    return map;
}

}  // namespace

const memory_map main_cart_map = make_cartridge_map();

void vdp_writebyte(u32 address, u32 value, const m68k_write_region&)
{
    log_trace("vdp_writebyte address = %x   data = %x\n", address, value);
}

void bus_main_vdp_ww(u32 address, u32 value, const m68k_write_region&)
{
    // The port functions take no arguments, so the word has to be latched before either of them is
    // called.
    vdp_latch_word(low_word(value));
    log_trace("vdp word write address= %x data= %x\n", address, value);

    // Clearing bit 1 folds each pair into one: 0xC00006 becomes 0xC00004, the control port, and
    // 0xC00002 becomes 0xC00000, the data port.
    const u32 port = address & ~2U;  // each answers at two words
    if (port == vdp_control_port)
        vdp_write_control();
    else if (port == vdp_data_port)
        vdp_write_data();
}

// Program addresses keep their top byte, which a jump to a short absolute address sets.
void map_add_work_ram(memory_map& map)
{
    // All three rows show the same 64 KB, so a byte stored at 0xFF1234 reads back at 0xE01234. The
    // last row serves fetches only: a jump to the short address 0x8000 is sign-extended to
    // 0xFFFF8000 and runs from offset 0x8000.
    map_add_rows(map, {
                          memory_row(0xFF0000, 0xFFFFFF, work_ram.data()),
                          memory_row(0xE00000, 0xE0FFFF, work_ram.data()),
                          code_row(0xFFFF0000, 0xFFFFFFFF, work_ram.data()),
                      });
}

// The PSG answers in two ranges with the same handlers, which works because they ignore the
// address. Where a column holds nullptr, the row is left out of that list.
void map_add_console_ports(memory_map& map)
{
    // clang-format off
    map_add_rows(map, {
        //                           read byte           read word           write byte           write word
        port_row(0xA00000, 0xA01FFF, bus_main_z80ram_rb, bus_main_z80ram_rw, bus_main_z80ram_wb,  bus_main_z80ram_ww),
        port_row(0xA04000, 0xA04003, bus_main_ym2612_rb, bus_main_ym2612_rw, bus_main_ym2612_wb,  bus_main_ym2612_ww),
        port_row(0xA07F10, 0xA07F13, nullptr,            nullptr,            bus_main_psg_wb,     bus_main_psg_ww),
        port_row(0xC00010, 0xC00013, nullptr,            nullptr,            bus_main_psg_wb,     bus_main_psg_ww),
        port_row(0xA06000, 0xA06003, nullptr,            nullptr,            bus_main_z80bank_wb, bus_main_z80bank_ww),
        port_row(0xA10000, 0xA11FFF, bus_main_io_rb,     bus_main_io_rw,     bus_main_io_wb,      bus_main_io_ww),
        port_row(0xC00000, 0xC00007, bus_main_vdp_rb,    bus_main_vdp_rw,    vdp_writebyte,       bus_main_vdp_ww),
        port_row(0xC00008, 0xC00009, bus_main_hv_rb,     bus_main_hv_rw,     nullptr,             nullptr),
    });
    // clang-format on
}
