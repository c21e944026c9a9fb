// The fields of a control-port command: its first word above its second.
#pragma once

#include "common/types.h"

// unset is the zero value, in force until the first command is decoded.
enum class access_kind : u8 { unset, vram_write, cram_write, vsram_write, vram_read, cram_read, vsram_read, none };

// CD5 to CD0.
constexpr u32 command_code(u32 command)
{
    // The second word gives the upper four bits, the first word the lower two: 0x40000080 gives
    // 0b100001, a VRAM write by DMA.
    return bits(command, 7, 4) << 2 | bits(command, 31, 30);
}

constexpr bool command_starts_dma(u32 command)
{
    return bit(command_code(command), 5);
}

constexpr u16 command_address(u32 command)
{
    // 0x60000002 gives 0x8000 | 0x2000, which is 0xA000.
    return low_word(bits(command, 1, 0) << 14 | bits(command, 29, 16));
}

constexpr access_kind access_of_code(u32 code)
{
    switch (code) {
    case 0b0001: return access_kind::vram_write;
    case 0b0011: return access_kind::cram_write;
    case 0b0101: return access_kind::vsram_write;
    case 0b0000: return access_kind::vram_read;
    case 0b1000: return access_kind::cram_read;
    case 0b0100: return access_kind::vsram_read;
    default: return access_kind::none;
    }
}
