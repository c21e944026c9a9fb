/*
 * Decodes the main 68000's accesses to the I/O addresses by comparing each with a few known
 * registers; other addresses read as 0, and writes to them do nothing. Pad accesses go to the
 * latches and the pads' read functions, while the bus request and the reset line steer the Z80
 * through its two running flags. Byte and word writes are decoded apart and differ in the values
 * they accept.
 */
#include "machine/io_area.h"

#include "common/log.h"
#include "common/memories.h"
#include "common/settings.h"
#include "cpu/z80/z80.h"
#include "machine/pads.h"

bool z80_running;
bool z80_running_saved;
bool z80_int_blocked;

namespace {

constexpr u32 version_register = 0xA10001;
constexpr u32 port1_data = 0xA10003;
constexpr u32 port2_data = 0xA10005;
constexpr u32 z80_bus_request = 0xA11100;
constexpr u32 z80_reset_line = 0xA11200;

constexpr u32 bus_request_word = 0x0100;
constexpr s32 release_tstates = 2000;  // run at once, since the 68000 may be about to wait for the Z80's answer

u8 version_byte()
{
    // Only the top two bits vary: bit 7 is set for usa and europe, bit 6 for europe alone.
    switch (console_region) {
    case market::usa: return 0x80;
    case market::europe: return 0xC0;
    default: return 0x00;
    }
}

void release_z80()
{
    z80_running = z80_running_saved = true;
    z80_exec(release_tstates);
}

void reset_z80()
{
    // The reset also holds the Z80, so it stays stopped afterwards until the 68000 releases the
    // bus.
    machine_hold_z80();
    z80_reset();
}

// A sound driver whose interrupt entry is a jump loses that jump, and its interrupts with it.
void block_jumping_interrupt()
{
    constexpr u8 jp_opcode = 0xC3;
    // Replaces the opcode with 0, a NOP, and leaves the two address bytes behind it. The flag
    // stays set on later releases, even when they find no jump.
    if (z80_ram[z80_irq_address] == jp_opcode) {
        z80_ram[z80_irq_address] = 0;
        z80_int_blocked = true;
    }
}

bool is_traced_pad_read(u32 address)
{
    return address == port1_data || address == port1_data + 1;
}

}  // namespace

void machine_hold_z80()
{
    z80_running = z80_running_saved = false;
}

u32 bus_main_io_rb(u32 address, const m68k_read_region&)
{
    if (is_traced_pad_read(address))
        log_trace("byte read from joy port %x\n", 0);
    switch (address) {
    case version_register: return version_byte();
    case port1_data: return pad1_read_byte();
    case port2_data: return pad2_read_byte();
    // A program polls this after asking for the bus: 1 while the Z80 runs, 0 once it is held. A
    // hold takes effect at once, so a read straight after the request already gives 0.
    case z80_bus_request: return z80_running ? 1 : 0;
    default: return 0;
    }
}

u32 bus_main_io_rw(u32 address, const m68k_read_region&)
{
    if (is_traced_pad_read(address))
        log_trace("word read from joy port\n");
    // Setting the lowest bit lets the word's even address match too: 0xA10002 | 1 is 0xA10003. The
    // pad's byte lands in the low half and the high half is 0.
    if ((address | 1) == port1_data)
        return pad1_read_byte();
    if ((address | 1) == port2_data)
        return pad2_read_byte();
    return address == z80_bus_request && z80_running ? bus_request_word : 0;
}

// Any byte other than 0 takes the bus, whereas the word form accepts just 0x0100 and 0. A release
// by byte leaves the interrupt entry in Z80 RAM alone.
void bus_main_io_wb(u32 address, u32 value, const m68k_write_region&)
{
    if (address == port1_data) {
        pad1_latch = value;
    } else if (address == port2_data) {
        pad2_latch = value;
    } else if (address == z80_bus_request && value != 0) {
        machine_hold_z80();
    } else if (address == z80_bus_request) {
        log_trace("z80 ram38 %x\n", z80_ram[z80_irq_address]);
        release_z80();
    } else if (address == z80_reset_line && value == 0) {
        reset_z80();
    }
}

// There are no direction registers: a word for one of them lands in a latch.
void bus_main_io_ww(u32 address, u32 value, const m68k_write_region&)
{
    if (address >= 0xA10002 && address <= 0xA10009) {
        pad1_latch = value;
    } else if (address >= 0xA1000A && address <= 0xA1000B) {
        pad2_latch = value;
    } else if (address == z80_bus_request && value == bus_request_word) {
        log_trace("z80 stopped\n");
        machine_hold_z80();
    } else if (address == z80_bus_request && value == 0) {
        log_trace("z80 running\n");
        log_trace("z80 ram38 %x\n", z80_ram[z80_irq_address]);
        // Comes before the release, which runs the Z80 at once on its RAM as it then stands.
        block_jumping_interrupt();
        release_z80();
    } else if (address == z80_reset_line && value == 0) {
        log_trace("z80 reset\n");
        reset_z80();
    }
}
