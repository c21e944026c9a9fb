/*
 * Connects the Z80 to its memory, the sound chips and the 68000's memory by tables of address
 * ranges and handlers. machine_start_z80 puts the tables into a new context. Accesses from 0x8000
 * up go through banked_address, which adds the offset in the window to z80_bank, the value that
 * z80_bank_write builds bit by bit.
 */
#include "machine/z80_bus.h"

#include "common/byte_order.h"
#include "common/log.h"
#include "common/memories.h"
#include "cpu/z80/z80.h"
#include "machine/io_area.h"
#include "machine/processors.h"
#include "sound/psg.h"
#include "sound/ym2612.h"

namespace {

constexpr u16 ym2612_ports = 0x4000;
constexpr u32 bank_size = 0x8000;
constexpr u32 work_ram_start = 0xFF0000;
constexpr u8 open_bus = 0xFF;

u8 bus_z80_ym2612_rb(u16 address, const z80_read_region&)
{
    if (address == ym2612_ports) {
        log_trace("z80 read from sound chip\n");
        log_trace("value z80 read from soundchip %x \n", 0);
    }
    // The same status answers at all four addresses.
    return ym2612_status_value;
}

void bus_z80_ym2612_wb(u16 address, u8 value, const z80_write_region&)
{
    log_trace("ym2612 write %d\n", address - ym2612_ports);
    ym2612_port_write(0, address - ym2612_ports, value);
}

u8 bus_z80_psg_rb(u16, const z80_read_region&)
{
    return open_bus;
}

void bus_z80_psg_wb(u16, u8 value, const z80_write_region&)
{
    log_trace("psg write\n");
    psg_write(0, value);
}

void bus_z80_bankreg_wb(u16, u8 value, const z80_write_region&)
{
    z80_bank_write(value);
}

// The second byte of a word at 0xFFFF comes here too, with the address 0.
u32 banked_address(u16 address)
{
    // With the bank at 0xFF0000, address 0x8010 leads to 0xFF0010, which is offset 0x10 in work
    // RAM.
    return z80_bank + address % bank_size;
}

u8 bus_z80_bank_rb(u16 address, const z80_read_region&)
{
    const u32 banked = banked_address(address);
    log_trace("z80 read from 68k %x \n", banked);
    u8 value = open_bus;
    // Both memories hold their words in host order, hence host_byte_offset. An address in neither
    // reads as 0xFF.
    if (banked < rom_image.size())
        value = rom_image[host_byte_offset(banked)];
    else if (banked >= work_ram_start)
        value = work_ram[host_byte_offset(banked - work_ram_start)];
    log_trace("value z80 read from 68k %x \n", value);
    return value;
}

void genesis_s_68000_ram_w(u16 address, u8 value, const z80_write_region&)
{
    log_trace("genesis_s_68000_ram_w write\n");
    log_trace("z80 wrote to 68k\n");
    // Only work RAM can be written through the window; a write to the cartridge or elsewhere is
    // dropped.
    if (const u32 banked = banked_address(address); banked >= work_ram_start)
        work_ram[host_byte_offset(banked - work_ram_start)] = value;
}

void bus_z80_port_wb(u16, u8, const z80_out_region&)
{
}

// Every other address is a byte of z80_ram; there are no mirrors.
constexpr z80_read_region z80_read_map[]{
    {0x4000, 0x4003, bus_z80_ym2612_rb},
    {0x7F11, 0x7F11, bus_z80_psg_rb},
    {0x8000, 0xFFFF, bus_z80_bank_rb},
    {},
};

// The table is handed over without a length, so the empty entry has to stay last.
constexpr z80_write_region z80_write_map[]{
    {0x4000, 0x4003, bus_z80_ym2612_wb},
    {0x6000, 0x6000, bus_z80_bankreg_wb},
    {0x7F11, 0x7F11, bus_z80_psg_wb},
    {0x8000, 0xFFFF, genesis_s_68000_ram_w},
    {},
};

constexpr z80_out_region z80_port_write_map[]{
    {0x7F, 0x7F, bus_z80_port_wb},
    {},
};

}  // namespace

// The Z80 sees the bits of an unfinished series too.
void z80_bank_write(u32 value)
{
    constexpr int lowest_bit = 15, series_length = 9;
    log_trace("value %x written to Z80 bank select\n", value);
    if (z80_bank_bits == 0)
        z80_bank = 0;
    z80_bank |= (value & 1) << (lowest_bit + z80_bank_bits);
    z80_bank_bits = (z80_bank_bits + 1) % series_length;
    log_trace("value %x z80 bank set\n", z80_bank);
}

void machine_start_z80()
{
    // A Z80 that runs, or is interrupted, before it has been given a program halts at once.
    constexpr u8 halt_opcode = 0x76;
    machine_hold_z80();
    // This overwrites two bytes of z80_ram, so a program must be loaded after this call, not
    // before.
    z80_ram[0] = z80_ram[z80_irq_address] = halt_opcode;

    z80_context z80_boot_context{};
    z80_boot_context.base = z80_ram.data();
    z80_boot_context.mem_read_map = z80_read_map;
    z80_boot_context.mem_write_map = z80_write_map;
    z80_boot_context.io_write_map = z80_port_write_map;
    z80_set_context(z80_boot_context);
    // The reset acts on the context that has been set, so it comes last.
    z80_reset();
}
