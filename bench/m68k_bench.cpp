// The 68000 on the kind of work that a game does, through lists like the console's.
#include "common/byte_order.h"
#include "cpu/m68k/m68k.h"

#include <benchmark/benchmark.h>

#include <iterator>

namespace {

constexpr u32 program_start = 0x200;
constexpr u32 table_start = 0x1000;
constexpr u32 table_entries = 128;
constexpr u32 stack_top = 0xFFFFFE00;
constexpr int passes = 19000;

// A pass moves 32 objects, builds a sprite for each and feeds the video chip. Every pass takes the same path, on which
// two instructions in five touch memory.
constexpr u16 program[] = {
    0x41F8, 0x8000,          // pass:   lea     $8000.w,a0          objects
    0x43F8, 0x9000,          //         lea     $9000.w,a1          sprites
    0x45F9, 0x0000, 0x1000,  //         lea     $1000.l,a2          table
    0x48E7, 0xE040,          //         movem.l d0-d2/a1,-(a7)
    0x7E1F,                  //         moveq   #31,d7
    0x4A10,                  // object: tst.b   (a0)
    0x6B06,                  //         bmi.s   next
    0x6128,                  //         bsr.s   update
    0x4EBA, 0x0048,          //         jsr     draw(pc)
    0x41E8, 0x0020,          // next:   lea     32(a0),a0
    0x51CF, 0xFFF0,          //         dbra    d7,object
    0x4CDF, 0x0207,          //         movem.l (a7)+,d0-d2/a1
    0x47F9, 0x00C0, 0x0000,  //         lea     $C00000.l,a3
    0x302B, 0x0004,          //         move.w  4(a3),d0
    0x7E0F,                  //         moveq   #15,d7
    0x3699,                  // send:   move.w  (a1)+,(a3)
    0x51CF, 0xFFFC,          //         dbra    d7,send
    0x52B8, 0xF000,          //         addq.l  #1,$F000.w
    0x60BE,                  //         bra.s   pass
    0x3007,                  // update: move.w  d7,d0
    0xE748,                  //         lsl.w   #3,d0
    0x1140, 0x0001,          //         move.b  d0,1(a0)
    0x0240, 0x00FE,          //         andi.w  #$FE,d0
    0x3232, 0x0000,          //         move.w  0(a2,d0.w),d1
    0x48C1,                  //         ext.l   d1
    0xD3A8, 0x0004,          //         add.l   d1,4(a0)
    0x0C41, 0x2000,          //         cmpi.w  #$2000,d1
    0x6D02,                  //         blt.s   slow
    0x4441,                  //         neg.w   d1
    0xE441,                  // slow:   asr.w   #2,d1
    0x4E75,                  //         rts
    0x3428, 0x0004,          // draw:   move.w  4(a0),d2
    0x9478, 0xF004,          //         sub.w   $F004.w,d2
    0x0642, 0x0080,          //         addi.w  #128,d2
    0x32C2,                  //         move.w  d2,(a1)+
    0x7600,                  //         moveq   #0,d3
    0x1628, 0x0001,          //         move.b  1(a0),d3
    0x8641,                  //         or.w    d1,d3
    0x0807, 0x0000,          //         btst    #0,d7
    0x6702,                  //         beq.s   even
    0x5243,                  //         addq.w  #1,d3
    0x32C3,                  // even:   move.w  d3,(a1)+
    0x22D2,                  //         move.l  (a2),(a1)+
    0xD843,                  //         add.w   d3,d4
    0xB642,                  //         cmp.w   d2,d3
    0x4E75,                  //         rts
};

std::array<u8, 0x400000> rom;
std::array<u8, 0x10000> ram;
u32 port_latch;

u32 read_port(u32, const m68k_read_region&)
{
    return port_latch;
}

void write_port(u32, u32 value, const m68k_write_region&)
{
    port_latch = value;
}

constexpr m68k_program_region fetch_map[] = {{0x000000, 0x3FFFFF, rom.data()}, {0xFF0000, 0xFFFFFF, ram.data()}, {}};

// The video chip comes last, so that its search is the longest.
template <typename Region, auto Port>
constexpr Region data_map[] = {
    {0x000000, 0x3FFFFF, nullptr, rom.data()},
    {0xFF0000, 0xFFFFFF, nullptr, ram.data()},
    {0xE00000, 0xE0FFFF, nullptr, ram.data()},
    {0xA00000, 0xA01FFF, Port},
    {0xA04000, 0xA04003, Port},
    {0xA07F10, 0xA07F13, Port},
    {0xC00010, 0xC00013, Port},
    {0xA06000, 0xA06003, Port},
    {0xA10000, 0xA11FFF, Port},
    {0xC00000, 0xC00007, Port},
    {},
};

void start_program()
{
    store_host_long(&rom[0], stack_top);
    store_host_long(&rom[4], program_start);
    for (u32 i = 0; i < std::size(program); ++i)
        store_host_word(&rom[program_start + 2 * i], program[i]);
    for (u32 i = 0; i < table_entries; ++i)
        store_host_word(&rom[table_start + 2 * i], low_word(i * 0x1235) & 0x3FFF);

    m68k_context context{};
    context.fetch_regions = fetch_map;
    context.read_byte_regions = context.read_word_regions = data_map<m68k_read_region, read_port>;
    context.write_byte_regions = context.write_word_regions = data_map<m68k_write_region, write_port>;
    m68k_init();
    m68k_set_context(context);
    m68k_reset();
}

// Steps through one pass, and gives the number of its instructions.
s64 count_pass()
{
    s64 instructions = 1;
    for (m68k_exec(1); m68k_current_context.pc != program_start; m68k_exec(1))
        ++instructions;
    return instructions;
}

void m68k_mix(benchmark::State& state)
{
    start_program();
    const s64 pass_instructions = count_pass();
    const auto pass_cycles = static_cast<s32>(m68k_clear_cycle_total());

    for ([[maybe_unused]] auto pass : state)
        m68k_exec(pass_cycles);

    if (m68k_current_context.pc != program_start || m68k_read_cycle_total() != pass_cycles * state.iterations())
        state.SkipWithError("the passes did not all take the same path");
    state.SetItemsProcessed(pass_instructions * state.iterations());
    state.counters["emulated_hz"] = benchmark::Counter(m68k_read_cycle_total(), benchmark::Counter::kIsRate);
    state.counters["items"] = static_cast<double>(pass_instructions * (state.iterations() + 1));
}

}  // namespace

BENCHMARK(m68k_mix)->Iterations(passes);
