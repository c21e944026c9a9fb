#include "video/vdp_dma.h"

#include "common/byte_order.h"
#include "common/log.h"
#include "common/memories.h"
#include "common/settings.h"
#include "cpu/m68k/bus.h"
#include "cpu/m68k/m68k.h"
#include "video/vdp_command.h"
#include "video/vdp_memories.h"
#include "video/vdp_registers.h"

#include <algorithm>
#include <utility>

namespace {

constexpr u32 word_ram_window = 0x200000;
constexpr u32 work_ram_mirror = 0xE00000;

// A transfer from work RAM takes a CRAM destination beyond this back into the colours, once.
constexpr u16 cram_fold = 0x80;

// CD2 to CD0 of the command name the memory that a transfer writes. Those of reads name none.
enum class dma_target : u8 { none, vram, cram, vsram };

constexpr dma_target target_of(u32 command)
{
    switch (bits(command_code(command), 2, 0)) {
    case 0b001: return dma_target::vram;
    case 0b011: return dma_target::cram;
    case 0b101: return dma_target::vsram;
    default: return dma_target::none;
    }
}

// Since a DMA takes none of the 68000's time, a program that starts them in a loop could hold a frame up for many
// seconds. So the words have to be earned with cycles, though at hundreds of times the rate of the real chip.
constexpr u64 words_per_cycle = 8;
constexpr u64 most_credit = 64 * 0x10000;
u64 credit = most_credit;
u32 credited_cycles;

bool pay_for(u32 words)
{
    const u32 cycles = m68k_read_cycle_total();
    credit = std::min(credit + (cycles - std::exchange(credited_cycles, cycles)) * words_per_cycle, most_credit);
    if (credit < words)
        return false;
    credit -= words;
    return true;
}

u32 source_address()
{
    return 2 * vdp_dma_source;
}

// The source wraps inside its memory.
template <std::size_t Size>
void transfer(const std::array<u8, Size>& source, void (*write_word)(u32, u16), u16 destination)
{
    for (u32 i = 0; i < vdp_dma_length; ++i) {
        write_word(destination, load_host_word(&source[(source_address() + 2 * i) % Size]));
        destination += vdp_regs[vdp_auto_increment];
    }
}

// From the Sega CD's word RAM the length counts bytes, and the auto-increment does not apply.
void transfer_from_word_ram(u16 destination)
{
    for (u32 i = 0; i < vdp_dma_length; ++i)
        vram[destination++] = m68k_read_byte(source_address() + i);
}

void transfer_to_vram(u16 destination)
{
    const u32 step = vdp_regs[vdp_auto_increment];
    const bool wraps_once_at_most = destination + step * vdp_dma_length < 2 * vram.size();
    if (source_address() < rom_image.size() && wraps_once_at_most) {
        log_trace("dma rom to ram vram des=%x Dma source cart = %x\n", destination, step * vdp_dma_source);
        log_trace("dma rom to ram vram sorucs=%x scraddcart = %x\n", vdp_dma_source, source_address());
        if (scd_mode && source_address() >= word_ram_window)
            transfer_from_word_ram(destination);
        else
            transfer(rom_image, vdp_vram_write_word, destination);
    } else if (source_address() > work_ram_mirror) {
        transfer(work_ram, vdp_vram_write_word, destination);
    }
}

void transfer_to_cram(u16 destination)
{
    if (source_address() < rom_image.size()) {
        transfer(rom_image, vdp_cram_write_word, destination);
        return;
    }
    if (destination > cram_fold)
        destination %= cram_fold;
    transfer(work_ram, vdp_cram_write_word, destination);
}

void transfer_to(dma_target target, u16 destination)
{
    switch (target) {
    case dma_target::vram: transfer_to_vram(destination); break;
    case dma_target::cram: transfer_to_cram(destination); break;
    case dma_target::vsram: log_trace("dma vsram %x\n", destination); break;
    case dma_target::none: break;
    }
}

// A fill does not wait for its value at the data port: it writes zeros.
void fill(u16 vdp_fill_addr, u16 vdp_fill_len)
{
    log_trace("dma vfill %x \n", vdp_fill_addr);
    log_trace("dma vfill %x %x\n", vdp_fill_addr, vdp_fill_len);
    for (u32 i = 0; i < vdp_fill_len; ++i)
        vdp_vram_write_word(vdp_fill_addr + i * vdp_regs[vdp_auto_increment], 0);
}

}  // namespace

void vdp_dma(u32 command)
{
    const u16 destination = command_address(command);
    log_trace("dma  %x  %x\n", destination, vdp_dma_length);
    log_trace("vlong  %x\n", command);
    if (!pay_for(vdp_dma_length))
        return;

    switch (vdp_dma_kind) {
    case dma_kind::transfer: transfer_to(target_of(command), destination); break;
    case dma_kind::fill: fill(destination, low_word(vdp_dma_length)); break;
    case dma_kind::copy: log_trace("dma vcopy %x\n", destination); break;
    case dma_kind::none: break;
    }
}
