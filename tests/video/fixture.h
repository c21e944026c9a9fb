// A VDP after its reset, written to through its ports.
#pragma once

#include "common/memories.h"
#include "support/headless_video.h"
#include "video/vdp.h"
#include "video/vdp_registers.h"

#include <gmock/gmock.h>

// Each kind holds both words of a command, the first in its high half; with_dma is a bit of the
// second.
constexpr u32 to_vram = 0x40000000, to_cram = 0xC0000000, to_vsram = 0x40000010, with_dma = 0x80;

struct video_test : testing::Test {
    video_test()
    {
        start_headless_video();
        vdp_power_on_reset();
        set_register(vdp_auto_increment, 2);
    }

    static void control(u16 word)
    {
        vdp_latch_word(word);
        vdp_write_control();
    }

    // The value must fit in eight bits, or it spills into the register number.
    static void set_register(int number, int value)
    {
        control(0x8000 | number << 8 | value);
    }

    // The low 14 bits of the address go out first, the top two in the second word: to_vram at
    // 0xC123 becomes 0x4123 and 0x0003.
    static void command(u32 kind, u16 address)
    {
        control(high_word(kind) | (address & 0x3FFF));
        control(low_word(kind) | address >> 14);
    }

    static void data(const std::vector<u16>& words)
    {
        for (const u16 word : words) {
            vdp_latch_word(word);
            vdp_write_data();
        }
    }

    static void write(u32 kind, u16 address, const std::vector<u16>& words)
    {
        command(kind, address);
        data(words);
    }
};
