// What the core keeps beside the current context while a slice runs, and the budget of the slice.
#pragma once

#include "cpu/m68k/m68k.h"

#include <algorithm>
#include <utility>

// The budget is handed to the handlers in stints, so that a compiler that does not optimise, and leaves a stack frame
// behind at every step from one handler to the next, leaves a bounded number of them.
constexpr s64 m68k_longest_stint = 4096;

struct m68k_slice_state {
    // Of what was asked for the slice, cycles_requested has been handed out and cycles_withheld not yet. Of what has
    // been handed out, cycles_left + 1 is still to spend: the counter is one short, so that a spent stint shows in its
    // sign, and wide, so that no budget can make it overflow. Between slices the three hold these values; within one
    // only the routines below change them.
    s64 cycles_requested = 0;
    s64 cycles_left = -1;
    s64 cycles_withheld = 0;
    const u8* pc = nullptr;  // between two chains of handlers
    u32 result = m68k_slice_done;

    // The condition codes. N is the sign of last_result, and Z is set while its low 32 bits are zero: one store of a
    // sign-extended result gives both, and yet both can be set at once.
    s64 last_result = 0;
    bool overflow = false;
    bool carry = false;
    bool x_flag = false;
};

inline m68k_slice_state m68k_run_state;

// A slice starts with all of its budget withheld; a negative one is spent by its first instruction.
inline void m68k_ask_cycles(s32 budget)
{
    m68k_run_state.cycles_withheld = budget;
}

inline u32 m68k_cycles_charged()
{
    return static_cast<u32>(m68k_run_state.cycles_requested - (m68k_run_state.cycles_left + 1));
}

inline void m68k_charge(s64 cycles)
{
    m68k_run_state.cycles_left -= cycles;
}

// Whether the handlers may go on to the next instruction without coming back to the run loop.
inline bool m68k_stint_goes_on()
{
    return m68k_run_state.cycles_left >= 0;
}

inline bool m68k_budget_goes_on()
{
    return m68k_run_state.cycles_left + m68k_run_state.cycles_withheld >= 0;
}

inline void m68k_release_cycles(s64 cycles)
{
    m68k_run_state.cycles_withheld -= cycles;
    m68k_run_state.cycles_requested += cycles;
    m68k_run_state.cycles_left += cycles;
}

// Tops the cycles left up to a stint, or hands out the last of the budget.
inline void m68k_release_stint()
{
    m68k_release_cycles(std::min(m68k_run_state.cycles_withheld, m68k_longest_stint - m68k_run_state.cycles_left));
}

// Hands out all that is withheld, and gives the cycles that use up the budget, but no fewer than `least`: an
// instruction that returns them takes the slice to its full budget, or to its own time beyond it.
inline int m68k_spend_rest(int least)
{
    m68k_release_cycles(m68k_run_state.cycles_withheld);
    return static_cast<int>(std::max<s64>(least, m68k_run_state.cycles_left + 1));
}

// Takes back all of the budget that is not yet spent: the stint ends with the current instruction, and what has been
// charged stays as it is, and is now more than was asked for.
inline void m68k_end_budget()
{
    m68k_run_state.cycles_withheld = 0;
    m68k_run_state.cycles_left -= std::exchange(m68k_run_state.cycles_requested, 0);
}

// The cycles charged count from here; the cycles still to spend are not touched.
inline void m68k_restart_count()
{
    m68k_run_state.cycles_requested = m68k_run_state.cycles_left + 1;
}

// Ends the slice behind the current instruction, with a result other than m68k_slice_done.
inline void m68k_abandon_slice(u32 result)
{
    m68k_run_state.result = result;
    m68k_end_budget();
}
