/*
 * Carries out writes to the VDP's two ports. The bus first latches a word, which a control or data
 * write then takes up. A control word sets a register or supplies half of a command; a complete
 * command either starts a DMA or sets the access kind and the address that the following data
 * writes share.
 */
#include "video/vdp.h"

#include "common/log.h"
#include "video/vdp_command.h"
#include "video/vdp_dma.h"
#include "video/vdp_memories.h"
#include "video/vdp_registers.h"

namespace {

constexpr u32 last_vram_address = 0xFFFF;
constexpr u32 last_small_memory_address = 0xFFF;

u16 vdp_port_word;
u16 vdp_first_word;
u16 vdp_second_word;
u32 vdp_command;
access_kind vdp_access_kind;
u32 vdp_address;

void write_register(u32 number, u8 value)
{
    // The number has five bits, so 24 to 31 can arrive and are dropped.
    if (number < vdp_regs.size())
        vdp_regs[number] = value;
    vdp_decode_registers();
}

void vdp_decode_command()
{
    vdp_access_kind = access_of_code(command_code(vdp_command));
    vdp_address = command_address(vdp_command);
}

// An address that has run too far starts again at 0; it does not wrap.
u32 address_up_to(u32 last)
{
    // The reset is stored, so the auto-increment goes on from 0.
    if (vdp_address > last)
        vdp_address = 0;
    return vdp_address;
}

}  // namespace

void vdp_latch_word(u16 word)
{
    vdp_port_word = word;
}

void vdp_write_control()
{
    const u16 word = vdp_port_word;
    // 0x8F02, for example, sets register 15 to 2.
    if (bits(word, 15, 13) == 0b100) {
        write_register(bits(word, 12, 8), low_byte(word));
        log_trace("vdp register write %x", word);
        return;
    }
    log_trace("write to control port     %x %x %x\n", word, low_byte(word), high_byte(word));

    // The high byte alone tells a command's second word from its first; there is no pending flag.
    if (high_byte(word) != 0) {
        vdp_first_word = word;
        return;
    }
    // The first word is kept, so another second word alone forms a new command with it.
    vdp_second_word = word;
    vdp_command = make_long(vdp_first_word, vdp_second_word);
    // A DMA leaves the access kind and address of the command before it in place.
    if (command_starts_dma(vdp_command))
        vdp_dma(vdp_command);
    else
        vdp_decode_command();
}

void vdp_write_data()
{
    const u32 address = address_up_to(last_vram_address);
    switch (vdp_access_kind) {
    case access_kind::vram_write: vdp_vram_write_word(address, vdp_port_word); break;
    case access_kind::cram_write: vdp_cram_write_word(address_up_to(last_small_memory_address), vdp_port_word); break;
    case access_kind::vsram_write: vdp_vsram_write_word(address_up_to(last_small_memory_address), vdp_port_word); break;
    default: break;
    }
    // The address advances even when the access kind is a read and the word was dropped.
    vdp_address += vdp_regs[vdp_auto_increment];
}

// The access kind outlives a reset.
void vdp_power_on_reset()
{
    vdp_clear_memories();
    vdp_reset_registers();
    vdp_port_word = vdp_first_word = vdp_second_word = 0;
    vdp_command = vdp_address = 0;
    hv_counter_low = hv_counter_high = 0;
}
