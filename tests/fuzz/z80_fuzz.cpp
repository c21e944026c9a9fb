// Z80 code on the console's maps. It needs no frames, and so gets through many more inputs than the ports' fuzzer.
#include "cpu/z80/z80.h"
#include "fuzz/fuzz.h"
#include "machine/z80_bus.h"

void fuzz(FuzzedDataProvider& input)
{
    machine_start_z80();
    z80_bank = input.ConsumeIntegralInRange<u32>(0, 0x1FF) << 15;
    const std::vector<u8> code = input.ConsumeRemainingBytes<u8>();
    std::copy_n(code.begin(), std::min(code.size(), z80_ram.size()), z80_ram.begin());

    // A run that is stuck, or halted, goes on somewhere else in the code.
    for (std::size_t start = 0; start < code.size(); start += 16) {
        z80_current_context.pc = low_word(start);
        z80_interrupt(0);
        z80_exec(300);
    }
    audio_render_frame();
}
