// Writes straight to the ports, which random code seldom finds, with frames between them.
#include "fuzz/fuzz.h"
#include "segacd/maps.h"
#include "support/bus_access.h"

namespace {

// Entries that name no processor get the main 68000, and the last two go through the sub 68000's
// map.
struct port_range {
    u32 first;
    u32 count;
    m68k_context& cpu = m68k_main_context;
};
const port_range ports[]{
    {0xC00000, 0x14},
    {0xA00000, 0x80},
    {0xA01FF0, 0x12},
    {0xA04000, 4},
    {0xA06000, 4},
    {0xA07F10, 4},
    {0xA10000, 0x10},
    {0xA11100, 2},
    {0xA11200, 2},
    {0xA12000, 0x100},
    {0xFF8000, 0x200, m68k_sub_context},
    {0x0E0100, 2, m68k_sub_context},
};

void access_port(FuzzedDataProvider& input)
{
    const port_range& range = ports[input.ConsumeIntegralInRange<std::size_t>(0, std::size(ports) - 1)];
    // The address and the size are drawn separately, so words and longs can start at an odd
    // address or run past the range: a long at 0xA11101 reaches 0xA11104.
    const u32 address = range.first + input.ConsumeIntegralInRange<u32>(0, range.count - 1);
    const move_size size = input.PickValueInArray({a_byte, a_word, a_long});
    if (input.ConsumeBool())
        peek(size, address, range.cpu);
    else
        poke(size, address, input.ConsumeIntegral<u32>(), range.cpu);
}

void write_vdp_register(FuzzedDataProvider& input)
{
    // The masks keep the form of a register write, with 100 in the top three bits: 0xEF02 becomes
    // 0x8F02, which is register 15 with the value 2.
    poke(a_word, 0xC00004, 0x8000 | (input.ConsumeIntegral<u16>() & 0x1FFF));
}

void write_vdp_command(FuzzedDataProvider& input)
{
    // Bits 8 to 15 are zero in a VDP command, so they are cleared: 0x40123480 becomes 0x40120080.
    poke(a_long, 0xC00004, input.ConsumeIntegral<u32>() & 0xFFFF00FF);
}

void write_vdp_data(FuzzedDataProvider& input)
{
    // One value is written 1 to 256 times, so a few bytes of input can move a whole kilobyte.
    const u32 value = input.ConsumeIntegral<u32>();
    for (int count = 1 << input.ConsumeIntegralInRange(0, 8); count > 0; --count)
        poke(a_long, 0xC00000, value);
}

void write_fm_register(FuzzedDataProvider& input)
{
    const u32 bank = input.ConsumeBool() ? 0xA04002 : 0xA04000;
    poke(a_byte, bank, input.ConsumeIntegral<u8>());
    poke(a_byte, bank + 1, input.ConsumeIntegral<u8>());
}

void start_z80_program(FuzzedDataProvider& input)
{
    const std::vector<u8> program = input.ConsumeBytes<u8>(input.ConsumeIntegral<u8>());
    std::ranges::copy(program, z80_ram.begin());
    // The reset comes before the release of the bus, so that the Z80 begins at the start of the
    // copied code.
    poke(a_word, 0xA11200, 0);
    poke(a_word, 0xA11100, 0);
}

// The 68000s sleep through it: the input is all the program that they have.
void run_frame()
{
    m68k_main_context.stopped = m68k_sub_context.stopped = 1;
    // Interrupt mask 7 keeps the frame's ordinary interrupts from waking the main 68000.
    m68k_main_context.sr = 0x2700;
    if (scd_mode)
        scd_run_frame();
    machine_run_frame();
    draw_with_each_renderer();
}

}  // namespace

void fuzz(FuzzedDataProvider& input)
{
    constexpr std::array writers{access_port,    write_vdp_register, write_vdp_command,
                                 write_vdp_data, write_fm_register,  start_z80_program};
    // The image's only code is stop #$2700.
    start_headless_machine(make_image({0x4E72, 0x2700}));
    scd_mode = input.ConsumeBool();
    if (scd_mode)
        scd_setup_2m();

    // Once the input is used up, further draws would only repeat the same values, so both loops
    // end there.
    for (int frame = 0; frame < 3 && input.remaining_bytes() > 0; ++frame) {
        for (int writes = input.ConsumeIntegral<u8>(); writes > 0 && input.remaining_bytes() > 0; --writes)
            input.PickValueInArray(writers)(input);
        run_frame();
    }
}
