/*
 * Allocates and clears the VDP's memories and stores words in them high byte first. VRAM addresses
 * wrap, while CRAM and VSRAM share helpers that check each byte against the block's size.
 */
#include "video/vdp_memories.h"

#include "common/heap_block.h"

#include <algorithm>

namespace {

constexpr std::size_t block_size = 389;

void write_word(std::span<u8> block, u32 address, u16 word)
{
    // At address 388, the last of the block, the high byte is stored and the low one dropped.
    if (address < block.size())
        block[address] = high_byte(word);
    if (address + 1 < block.size())
        block[address + 1] = low_byte(word);
}

u16 read_word(std::span<const u8> block, u32 address)
{
    const auto byte = [block](u32 place) -> u8 { return place < block.size() ? block[place] : 0; };
    return make_word(byte(address), byte(address + 1));
}

}  // namespace

bool vdp_allocate_memories()
{
    cram = allocate_block(block_size);
    vsram = allocate_block(block_size);
    // After a failure one of the two may still be allocated.
    return !cram.empty() && !vsram.empty();
}

void vdp_free_memories()
{
    free_block(cram);
    free_block(vsram);
}

void vdp_clear_memories()
{
    vram.fill(0);
    // This writes without a check, so both blocks have to be allocated first.
    std::fill_n(cram.begin(), vdp_small_memory_size, 0);
    std::fill_n(vsram.begin(), vdp_small_memory_size, 0);
}

void vdp_vram_write_word(u32 address, u16 word)
{
    vram[low_word(address)] = high_byte(word);
    // A word at 0xFFFF has its low byte at 0.
    vram[low_word(address + 1)] = low_byte(word);
}

void vdp_cram_write_word(u32 address, u16 word)
{
    write_word(cram, address, word);
}

void vdp_vsram_write_word(u32 address, u16 word)
{
    write_word(vsram, address, word);
}

u16 vdp_cram_read_word(u32 address)
{
    return read_word(cram, address);
}

u16 vdp_vsram_read_word(u32 address)
{
    return read_word(vsram, address);
}
