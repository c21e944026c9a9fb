// An instruction while it runs: its opcode, its operands and its way to the buses.
#pragma once

#include "cpu/z80/bus.h"
#include "cpu/z80/flags.h"
#include "cpu/z80/run.h"

struct z80_step;

// The part of the run's budget that the running chain of handlers was given; the rest waits in `z80_run.reserve`. The
// share alone is not what is left, so an instruction can only charge it, and asks `remaining_budget` for the rest.
class z80_share {
  public:
    constexpr explicit z80_share(s64 tstates) : tstates(tstates)
    {
    }

  private:
    s64 tstates;

    friend void charge(z80_step& step, s64 tstates);
    friend s64 remaining_budget(const z80_step& step);
    friend void pick_up(z80_step& step);
    friend z80_stop z80_pass_on(z80_step& step, bool prefix);
};

// Each handler is compiled with its own opcode, so the record and all decoding of its fields dissolve.
struct z80_step {
    u16 pc;
    z80_share share;
    u8* space;
    u8 opcode = 0;
    u16* hl = nullptr;  // IX or IY behind their prefixes
    u16 address = 0;    // of the operand that the opcode calls (HL)
    const z80_table* next_table = &z80_opcode_table;
    z80_stop stop = z80_stop::budget;
};

inline constexpr z80_context& z80 = z80_current_context;

// Registers.

inline u8& low_half(u16& pair)
{
    return reinterpret_cast<u8*>(&pair)[host_byte_offset(1)];
}

inline u8& high_half(u16& pair)
{
    return reinterpret_cast<u8*>(&pair)[host_byte_offset(0)];
}

inline u8& z80_a()
{
    return high_half(z80.af);
}

inline u8& z80_f()
{
    return low_half(z80.af);
}

inline void z80_set_flags(u8 flags, u8 kept = 0)
{
    z80_f() = (z80_f() & kept) | flags;
}

// The pair in bits 5-4 of the opcode. The stack instructions have AF in the last place.
inline u16& pair_operand(const z80_step& step, u16& last = z80.sp)
{
    switch (bits(step.opcode, 5, 4)) {
    case 0: return z80.bc;
    case 1: return z80.de;
    case 2: return *step.hl;
    default: return last;
    }
}

// The Z80 space.

inline u8 fetch_byte(z80_step& step)
{
    return step.space[step.pc++];
}

inline u16 fetch_word(z80_step& step)
{
    const u16 word = z80_load_word(step.space, step.pc);
    step.pc += 2;
    return word;
}

inline s8 fetch_displacement(z80_step& step)
{
    return static_cast<s8>(fetch_byte(step));
}

inline void return_from_call(z80_step& step)
{
    step.pc = z80_load_word(step.space, z80.sp);
    z80.sp += 2;
}

// The budget.

inline void charge(z80_step& step, s64 tstates)
{
    step.share.tstates -= tstates;
}

inline s64 remaining_budget(const z80_step& step)
{
    return step.share.tstates + z80_run.reserve;
}

// The maps. Whatever may reach a bus handler is done with the run's values put down, and they are picked up afresh.

inline void put_down(const z80_step& step)
{
    z80.pc = step.pc;
    z80_run.budget_left = remaining_budget(step);
}

inline void pick_up(z80_step& step)
{
    step.pc = z80.pc;
    step.share.tstates = z80_run.budget_left - z80_run.reserve;
    step.space = z80.base;
}

// After an instruction has charged its time, the next one runs in the same chain, unless the chain's share is spent
// or the instruction stops the run. An instruction behind a prefix is the rest of the same instruction.
inline z80_stop z80_pass_on(z80_step& step, bool prefix)
{
    if (prefix || (step.stop == z80_stop::budget && step.share.tstates >= 0)) [[likely]]
        return z80_dispatch(*step.next_table, step.pc, step.share.tstates, step.space);
    put_down(step);
    return step.stop;
}

template <typename Value>
Value bus_read(z80_step& step, Value (*read)(u16), u16 address)
{
    put_down(step);
    const Value value = read(address);
    pick_up(step);
    return value;
}

template <typename Value>
void bus_write(z80_step& step, void (*write)(u16, Value), u16 address, Value value)
{
    put_down(step);
    write(address, value);
    pick_up(step);
}

inline u8 read_byte(z80_step& step, u16 address)
{
    if (address < z80_run.first_mapped_read) [[likely]]
        return step.space[address];
    return bus_read(step, z80_read_mapped, address);
}

inline void write_byte(z80_step& step, u16 address, u8 value)
{
    if (address < z80_run.first_mapped_write) [[likely]]
        step.space[address] = value;
    else
        bus_write(step, z80_write_mapped, address, value);
}

// The last address always counts as mapped, so a word that comes before the maps never wraps.
inline u16 read_word(z80_step& step, u16 address)
{
    if (address < z80_run.first_mapped_read) [[likely]]
        return load_host_word(step.space + address);
    return bus_read(step, z80_read_mapped_word, address);
}

inline void write_word(z80_step& step, u16 address, u16 word)
{
    if (address < z80_run.first_mapped_write) [[likely]]
        store_host_word(step.space + address, word);
    else
        bus_write(step, z80_write_mapped_word, address, word);
}

inline void write_word_bytewise(z80_step& step, u16 address, u16 word)
{
    write_byte(step, address, low_byte(word));
    write_byte(step, address + 1, high_byte(word));
}

inline u8 read_port(z80_step& step, u8 port)
{
    return bus_read(step, z80_read_port, port);
}

inline void write_port(z80_step& step, u8 port, u8 value)
{
    bus_write(step, z80_write_port, port, value);
}

// Byte operands, by their three bits: B, C, D, E, H, L, (HL), A.

constexpr u32 z80_memory_operand = 6;

inline u32 upper_field(const z80_step& step)
{
    return bits(step.opcode, 5, 3);
}

inline u32 lower_field(const z80_step& step)
{
    return bits(step.opcode, 2, 0);
}

inline u8& register_operand(const z80_step& step, u32 field)
{
    switch (field) {
    case 0: return high_half(z80.bc);
    case 1: return low_half(z80.bc);
    case 2: return high_half(z80.de);
    case 3: return low_half(z80.de);
    case 4: return high_half(*step.hl);
    case 5: return low_half(*step.hl);
    default: return z80_a();
    }
}

inline u8 read_operand(z80_step& step, u32 field)
{
    return field == z80_memory_operand ? read_byte(step, step.address) : register_operand(step, field);
}

inline void write_operand(z80_step& step, u32 field, u8 value)
{
    if (field == z80_memory_operand)
        write_byte(step, step.address, value);
    else
        register_operand(step, field) = value;
}
