// The Z80 of the cases: 64 KB of plain memory and no maps.
#include "cpu/vectors/cases.h"
#include "cpu/z80/z80.h"

#include <array>

namespace {

constexpr auto register_names = std::to_array<std::string_view>(
    {"AF", "BC", "DE", "HL", "AF'", "BC'", "DE'", "HL'", "IX", "IY", "SP", "PC", "I", "IFF", "IM"});
constexpr std::size_t af_field = 0;

std::array<u8, z80_space_size> memory;

// In the order of a case's fields.
template <typename Action>
void for_each_register(z80_context& cpu, Action action)
{
    // Loading and reading back both go through this one list, so they cannot disagree; its order
    // must match register_names.
    for (u16* pair : {&cpu.af, &cpu.bc, &cpu.de, &cpu.hl, &cpu.other_af, &cpu.other_bc, &cpu.other_de, &cpu.other_hl,
                      &cpu.ix, &cpu.iy, &cpu.sp, &cpu.pc})
        action(*pair);
    action(cpu.i);
    action(cpu.iff);
    action(cpu.interrupt_mode);
}

case_outcome run_case(const cpu_case& test)
{
    memory.fill(0);
    for (const memory_cell& cell : test.before.memory)
        memory[cell.address] = low_byte(cell.value);

    z80_context context{};
    context.base = memory.data();
    // The iterator lives in the lambda and moves on with each field, so the case must hold 15
    // values, as parse_case checks. Assigning cuts a value to the field's width.
    for_each_register(context, [next = test.before.registers.begin()](auto& field) mutable { field = *next++; });
    z80_set_context(context);
    // The first instruction runs even on a budget of 0, and overruns it.
    z80_exec(0);
    // The run does not touch the local context, so the result has to be fetched into it.
    z80_get_context(context);

    case_outcome outcome{.state = {}, .time = context.cycle_total};
    for_each_register(context, [&outcome](u32 field) { outcome.state.registers.push_back(field); });
    for (const memory_cell& cell : test.after.memory)
        outcome.state.memory.push_back({cell.address, memory[cell.address]});
    return outcome;
}

}  // namespace

// F is the low byte of AF, so a difference in A is reported whatever the mask.
const processor z80_processor{.name = "z80",
                              .register_names = register_names,
                              .flag_register = af_field,
                              .flag_bits = 0xFF,
                              .memory_size = z80_space_size,
                              .cell_size = 1,
                              .run = run_case};
