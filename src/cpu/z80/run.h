// What the core keeps of a run beside the context, and the tables through which it runs.
#pragma once

#include "cpu/z80/z80.h"

#include <array>

struct z80_run_state {
    u32 run_tstates;
    s64 budget_left;    // as of the last bus call or the last stop
    s64 budget_synced;  // the budget up to which the T-states have been counted
    s64 r_reference;    // the budget when R was last refreshed
    s64 parked_budget;  // set aside while the instruction after an EI runs
    s64 reserve;        // the part of the budget that the running chain of handlers was not given
    u8 pending_vector;

    // Below these addresses the maps need no search.
    u16 first_mapped_read;
    u16 first_mapped_write;

    u16 indexed_address;  // from DD CB d or FD CB d to the opcode behind it
};

extern z80_run_state z80_run;

// Why a chain of handlers has ended.
enum class z80_stop { budget, ei, idle, unrecognised };

// A handler runs its instruction and goes on to the handler of the next, so that the three values that every one of
// them needs stay in the host's registers.
using z80_handler = z80_stop (*)(std::size_t opcode_address, s64 budget, u8* space);
using z80_table = std::array<z80_handler, 256>;

extern const z80_table z80_opcode_table;
extern const z80_table z80_cb_table;
extern const z80_table z80_ed_table;
extern const z80_table z80_dd_table;
extern const z80_table z80_fd_table;
extern const z80_table z80_xycb_table;

inline z80_stop z80_dispatch(const z80_table& table, std::size_t opcode_address, s64 budget, u8* space)
{
    return table[space[opcode_address]](opcode_address, budget, space);
}

inline void z80_count(u32 tstates)
{
    z80_run.run_tstates += tstates;
    z80_current_context.cycle_total += tstates;
}

inline void z80_sync_counts()
{
    const s64 budget = z80_run.budget_left + z80_run.parked_budget;
    z80_count(z80_run.budget_synced - budget);
    z80_run.budget_synced = budget;
}
