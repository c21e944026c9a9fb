// The VDP's three memories, all held in console order.
#pragma once

#include "common/types.h"

#include <array>
#include <span>

inline std::array<u8, 0x10000> vram;
inline std::span<u8> cram;
inline std::span<u8> vsram;

// CRAM and VSRAM are larger blocks, of which this much is cleared, saved and shown.
constexpr std::size_t vdp_small_memory_size = 128;

bool vdp_allocate_memories();
void vdp_free_memories();
void vdp_clear_memories();

// An address wraps inside VRAM.
inline u16 vram_word(u32 address)
{
    return make_word(vram[low_word(address)], vram[low_word(address + 1)]);
}

void vdp_vram_write_word(u32 address, u16 word);

// A byte beyond the block is dropped, and reads as zero.
void vdp_cram_write_word(u32 address, u16 word);
void vdp_vsram_write_word(u32 address, u16 word);
u16 vdp_cram_read_word(u32 address);
u16 vdp_vsram_read_word(u32 address);
