// The status register while a slice runs: its system byte stays in the context, its condition codes are unpacked.
#pragma once

#include "cpu/m68k/run_state.h"

#include <limits>
#include <utility>

constexpr u16 sr_carry = 0x0001;
constexpr u16 sr_overflow = 0x0002;
constexpr u16 sr_zero = 0x0004;
constexpr u16 sr_negative = 0x0008;
constexpr u16 sr_extend = 0x0010;
constexpr u16 sr_interrupt_mask = 0x0700;
constexpr u16 sr_supervisor = 0x2000;
constexpr u16 sr_trace = 0x8000;

inline bool m68k_negative()
{
    return m68k_run_state.last_result < 0;
}

inline bool m68k_zero()
{
    return static_cast<u32>(m68k_run_state.last_result) == 0;
}

inline void m68k_set_negative_and_zero(bool negative, bool zero)
{
    // The sign gives N and the low 32 bits give Z, independently: both set is the minimum itself,
    // N alone the minimum plus 1, Z alone 0, and neither 1.
    m68k_run_state.last_result = (negative ? std::numeric_limits<s64>::min() : 0) | (zero ? 0 : 1);
}

inline u16 m68k_pack_sr()
{
    const m68k_slice_state& run = m68k_run_state;
    const u8 ccr = run.x_flag * sr_extend | m68k_negative() * sr_negative | m68k_zero() * sr_zero |
                   run.overflow * sr_overflow | run.carry * sr_carry;
    return make_word(high_byte(m68k_current_context.sr), ccr);
}

inline void m68k_set_ccr(u16 value)
{
    m68k_run_state.x_flag = (value & sr_extend) != 0;
    m68k_set_negative_and_zero((value & sr_negative) != 0, (value & sr_zero) != 0);
    m68k_run_state.overflow = (value & sr_overflow) != 0;
    m68k_run_state.carry = (value & sr_carry) != 0;
}

inline bool m68k_in_supervisor_mode()
{
    return (m68k_current_context.sr & sr_supervisor) != 0;
}

inline void m68k_set_supervisor_mode(bool supervisor)
{
    // Without this test, a call for the mode already in force would swap the two stack pointers.
    if (supervisor == m68k_in_supervisor_mode())
        return;
    m68k_current_context.sr ^= sr_supervisor;
    std::swap(m68k_current_context.registers[m68k_sp], m68k_current_context.other_sp);
}

inline void m68k_set_sr(u16 value)
{
    // This must come before sr is overwritten: the change of mode is found by comparison with the
    // old supervisor bit, and would otherwise be missed, leaving the wrong stack pointer in place.
    m68k_set_supervisor_mode((value & sr_supervisor) != 0);
    // Bits outside the three masks are dropped, so 0xFFFF leaves 0xA700.
    const u16 system_bits = value & (sr_trace | sr_supervisor | sr_interrupt_mask);
    m68k_current_context.sr = system_bits | low_byte(m68k_current_context.sr);
    m68k_set_ccr(value);
}
