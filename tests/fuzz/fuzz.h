// What the fuzzers share.
#pragma once

#include "support/headless_machine.h"
#include "support/headless_sega_cd.h"
#include "support/images.h"
#include "support/scratch.h"

#include <fuzzer/FuzzedDataProvider.h>

// Each fuzzer defines this. Every input meets a machine without a cartridge.
void fuzz(FuzzedDataProvider& input);

extern "C" int LLVMFuzzerTestOneInput(const u8* bytes, std::size_t size)
{
    start_empty_machine();
    forget_sega_cd();
    FuzzedDataProvider input(bytes, size);
    fuzz(input);
    return 0;
}

// Random vectors seldom point at the input's own bytes.
inline std::vector<u8> consume_image(FuzzedDataProvider& input)
{
    const bool keep_vectors = input.ConsumeBool();
    std::vector<u8> image = input.ConsumeRemainingBytes<u8>();
    if (!keep_vectors) {
        put_long(image, 0, 0xFFFE00);
        for (u32 vector = 1; vector < 48; ++vector)
            put_long(image, 4 * vector, 0x200 + 0x10 * (vector - 1));
    }
    return image;
}

inline void draw_with_each_renderer()
{
    for (const renderer engine : {renderer::line_based, renderer::tile_based}) {
        gfx_engine = engine;
        machine_draw_frame();
    }
}
