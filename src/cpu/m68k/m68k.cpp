/*
 * Moves the processor between its saved context and the run state of a slice. m68k_exec loads the
 * flags and the program position, runs instructions until the budget is spent or a fetch fails,
 * and writes the results back. The region lists must be in the context before m68k_reset or
 * m68k_exec, as both reach memory through them.
 */
#include "cpu/m68k/m68k.h"

#include "cpu/m68k/bus.h"
#include "cpu/m68k/exceptions.h"
#include "cpu/m68k/opcode_table.h"
#include "cpu/m68k/shortcuts.h"

#include <utility>

m68k_context m68k_current_context;

namespace {

// At least one instruction runs, whatever the budget, and none is ever cut short.
void run_instructions()
{
    m68k_slice_state& run = m68k_run_state;
    do {
        if (run.pc >= m68k_program.limit)
            run.pc = m68k_gather_instruction(m68k_address_of(run.pc));
        // Tested before the dispatch, so that no opcode runs after a failed fetch.
        if (run.result == m68k_slice_fetch_fault)
            break;
        m68k_release_stint();
        m68k_dispatch(run.pc);
    } while (m68k_budget_goes_on());
}

u32 m68k_exec_exit()
{
    m68k_current_context.sr = m68k_pack_sr();
    m68k_current_context.pc = m68k_address_of(m68k_run_state.pc);
    m68k_current_context.cycle_total += m68k_cycles_charged();
    // This clears the run state, so its PC has to be saved above.
    return std::exchange(m68k_run_state, {}).result;
}

}  // namespace

u32 m68k_get_context_size()
{
    return sizeof(m68k_context);
}

void m68k_set_context(const m68k_context& context)
{
    m68k_current_context = context;
}

void m68k_get_context(m68k_context& context)
{
    context = m68k_current_context;
}

void m68k_reset()
{
    m68k_context& cpu = m68k_current_context;
    cpu.registers.fill(0);
    cpu.other_sp = 0;
    cpu.sr = sr_supervisor | sr_interrupt_mask;
    cpu.stopped = 0;
    cpu.registers[m68k_sp] = m68k_read_long(m68k_vector_stack);
    cpu.pc = m68k_read_long(m68k_vector_start);
}

u32 m68k_exec(s32 cycles)
{
    m68k_context& cpu = m68k_current_context;
    if (cpu.stopped) {
        cpu.cycle_total += cycles;
        return cycles;
    }

    m68k_ask_cycles(cycles);
    m68k_set_ccr(cpu.sr);
    // Shortcuts found in an earlier slice may belong to another context's lists.
    m68k_shortcuts = {};
    m68k_run_state.pc = m68k_search_program(cpu.pc);
    run_instructions();
    return m68k_exec_exit();
}

u32 m68k_read_cycle_total()
{
    return m68k_current_context.cycle_total + m68k_cycles_charged();
}

u32 m68k_clear_cycle_total()
{
    const u32 total = m68k_read_cycle_total();
    m68k_current_context.cycle_total = 0;
    // Without this, cycles already reported from the running slice would count again.
    m68k_restart_count();
    return total;
}

u32 m68k_cycle_total(u32 clear)
{
    return clear != 0 ? m68k_clear_cycle_total() : m68k_read_cycle_total();
}

void m68k_end_slice()
{
    m68k_end_budget();
}
