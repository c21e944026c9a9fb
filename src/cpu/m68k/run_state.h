// What the core keeps beside the current context while a slice runs.
#pragma once

#include "cpu/m68k/m68k.h"

struct m68k_slice_state {
    // The cycles charged so far are always cycles_requested - (cycles_left + 1). The counter is one short so that a
    // spent budget shows in its sign, and is wide so that no budget can make it overflow.
    s64 cycles_requested = 0;
    s64 cycles_left = -1;
    s64 cycles_withheld = 0;  // the part of the budget that is not yet in the other two
    const u8* pc = nullptr;   // between two chains of handlers
    u32 result = m68k_slice_done;

    // The condition codes. N is the sign of last_result, and Z is set while its low 32 bits are zero: one store of a
    // sign-extended result gives both, and yet both can be set at once.
    s64 last_result = 0;
    bool overflow = false;
    bool carry = false;
    bool x_flag = false;
};

inline m68k_slice_state m68k_run_state;

inline void m68k_release_cycles(s64 cycles)
{
    m68k_run_state.cycles_withheld -= cycles;
    m68k_run_state.cycles_requested += cycles;
    m68k_run_state.cycles_left += cycles;
}

// Ends the slice behind the current instruction, with a result other than m68k_slice_done.
inline void m68k_abandon_slice(u32 result)
{
    m68k_run_state.result = result;
    m68k_end_slice();
}
