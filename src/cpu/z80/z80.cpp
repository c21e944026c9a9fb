#include "cpu/z80/z80.h"

#include "cpu/z80/bus.h"
#include "cpu/z80/flags.h"
#include "cpu/z80/run.h"

#include <algorithm>
#include <utility>

z80_context z80_current_context;
z80_run_state z80_run;

namespace {

constexpr z80_context& cpu = z80_current_context;

constexpr std::array<u32, 3> z80_irq_cycles{13, 11, 11};  // by interrupt mode
constexpr u32 nmi_cycles = 11;
constexpr u32 vectored_mode = 2;

// Unless the compiler makes jumps of the handlers' last calls, a chain takes stack for each of its instructions.
constexpr s64 longest_chain = 4096;

// Gives the T-states that it takes.
u32 accept_interrupt(u8 vector)
{
    cpu.iff = 0;
    cpu.irq_pending = 0;
    z80_push_return_address(cpu.base, cpu.pc);
    cpu.pc = cpu.interrupt_mode == vectored_mode ? z80_load_word(cpu.base, make_word(cpu.i, vector)) : cpu.irq_entry;
    return z80_irq_cycles[std::min(cpu.interrupt_mode, vectored_mode)];
}

void offer_pending_interrupt()
{
    if (!cpu.irq_pending)
        return;
    cpu.halted = 0;
    if (cpu.iff & z80_iff1)
        z80_run.budget_left -= accept_interrupt(z80_run.pending_vector);
}

// One instruction, and more for as long as the budget is not below zero.
z80_stop run_instructions()
{
    z80_stop stop;
    do {
        const s64 share = std::min(z80_run.budget_left, longest_chain);
        z80_run.reserve = z80_run.budget_left - share;
        stop = z80_dispatch(z80_opcode_table, cpu.pc, share, cpu.base);
    } while (stop == z80_stop::budget && z80_run.budget_left >= 0);

    if (stop == z80_stop::idle)
        z80_run.budget_left = 0;
    return stop;
}

// With the budget put aside, the instruction after an EI runs alone. Another EI prolongs the delay, but not for more
// than one round of a space that holds nothing else.
z80_stop run_ei_delay()
{
    z80_stop stop = z80_stop::ei;
    for (std::size_t count = 0; stop == z80_stop::ei && count < z80_space_size; ++count) {
        z80_run.parked_budget += std::exchange(z80_run.budget_left, 0);
        stop = run_instructions();
    }
    z80_run.budget_left += std::exchange(z80_run.parked_budget, 0);
    return stop;
}

// A pending interrupt is looked at only when a run begins and after an EI.
z80_stop run_slice()
{
    for (;;) {
        offer_pending_interrupt();
        if (cpu.halted) {
            z80_run.budget_left = 0;
            return z80_stop::idle;
        }
        z80_stop stop = run_instructions();
        if (stop != z80_stop::ei)
            return stop;
        stop = run_ei_delay();
        if (stop == z80_stop::unrecognised || z80_run.budget_left < 0)
            return stop;
    }
}

}  // namespace

u32 z80_get_context_size()
{
    return sizeof(z80_context);
}

const z80_context& z80_set_context(const z80_context& context)
{
    cpu = context;
    return context;
}

z80_context& z80_get_context(z80_context& context)
{
    return context = cpu;
}

int z80_reset()
{
    cpu.af = z80_zero;
    cpu.bc = cpu.de = cpu.hl = cpu.sp = cpu.pc = 0;
    cpu.other_af = cpu.other_bc = cpu.other_de = cpu.other_hl = 0;
    cpu.ix = cpu.iy = 0xFFFF;
    cpu.i = cpu.r = 0;
    cpu.iff = cpu.interrupt_mode = cpu.halted = 0;
    cpu.irq_entry = z80_irq_address;
    cpu.nmi_entry = z80_nmi_address;
    return 0;
}

u32 z80_exec(s32 tstates)
{
    // An interrupt that was left pending does not wake the processor.
    if (cpu.halted) {
        z80_count(tstates);
        z80_run.budget_left = z80_run.budget_synced = 0;
        return z80_slice_done;
    }

    z80_run.budget_left = z80_run.budget_synced = z80_run.r_reference = tstates;
    z80_survey_maps();
    const z80_stop stop = run_slice();
    z80_sync_counts();
    return stop == z80_stop::unrecognised ? cpu.pc : z80_slice_done;
}

int z80_interrupt(u8 vector)
{
    cpu.halted = 0;
    if (!(cpu.iff & z80_iff1)) {
        cpu.irq_pending = 1;
        z80_run.pending_vector = vector;
        return z80_refused;
    }
    z80_count(accept_interrupt(vector));
    return 0;
}

int z80_nmi()
{
    cpu.halted = 0;
    cpu.iff = cpu.iff & z80_iff1 ? z80_iff2 : 0;
    z80_push_return_address(cpu.base, cpu.pc);
    cpu.pc = cpu.nmi_entry;
    z80_count(nmi_cycles);
    return 0;
}

void z80_cancel_interrupt()
{
    cpu.irq_pending = 0;
}

u32 z80_cycle_count(u32 clear)
{
    return clear ? std::exchange(z80_run.run_tstates, 0) : z80_run.run_tstates;
}

s32 z80_end_slice()
{
    const s64 lost = std::exchange(z80_run.budget_left, 0) + std::exchange(z80_run.parked_budget, 0);
    z80_run.budget_synced -= lost;
    return static_cast<s32>(lost);
}
