// The Z80: one live processor, whose time is counted in T-states.
#pragma once

#include "common/types.h"

#include <span>

// A map is searched from its first record, and the first that holds the address wins. A record whose low bound is
// z80_map_end in its low 16 bits closes it; a default record is such a one. An absent map counts as an empty one.
constexpr u16 z80_map_end = 0xFFFF;

// A read handler takes (address, region) and gives the byte; a write handler takes (address, value, region).
template <typename Bound, typename Result, typename... Value>
struct z80_region {
    Bound low = z80_map_end;
    Bound high = z80_map_end;
    Result (*handler)(u16 address, Value... value, const z80_region& region) = nullptr;  // a port must have one
    u8* userdata = nullptr;  // without a handler: holds the address `low`
};

template <typename Result, typename... Value>
using z80_mem_region = z80_region<u32, Result, Value...>;
template <typename Result, typename... Value>
using z80_io_region = z80_region<u16, Result, Value...>;

using z80_read_region = z80_mem_region<u8>;
using z80_write_region = z80_mem_region<void, u8>;
using z80_in_region = z80_io_region<u8>;
using z80_out_region = z80_io_region<void, u8>;

constexpr std::size_t z80_space_size = 0x10000;
constexpr u16 z80_nmi_address = 0x0066;
constexpr u16 z80_irq_address = 0x0038;

constexpr u32 z80_iff1 = 1;
constexpr u32 z80_iff2 = 2;

struct z80_context {
    u8* base;  // the Z80 space: all code and return addresses, and the data that no map takes
    const z80_read_region* mem_read_map;
    const z80_write_region* mem_write_map;
    const z80_in_region* io_read_map;
    const z80_out_region* io_write_map;
    u32 spare;
    u32 iff;
    u32 interrupt_mode;
    u32 halted;
    u16 af, bc, de, hl;
    u16 other_af, other_bc, other_de, other_hl;
    u16 ix, iy, sp, pc;
    u16 nmi_entry;
    u16 irq_entry;  // in modes 0 and 1
    u32 cycle_total;
    u8 i;
    u8 r;
    u8 irq_pending;
};

// A bus handler finds it up to date, and redirects the run if it changes the PC or the base.
extern z80_context z80_current_context;

// Result of z80_exec. A run that meets an unrecognised instruction gives that instruction's address instead.
constexpr u32 z80_slice_done = 0x80000000;

// Result of a request that cannot be met.
constexpr int z80_refused = -1;

// Between runs.
u32 z80_get_context_size();
const z80_context& z80_set_context(const z80_context& context);
z80_context& z80_get_context(z80_context& context);
int z80_reset();
u32 z80_exec(s32 tstates);
int z80_interrupt(u8 vector);  // a refused request stays pending
int z80_nmi();
void z80_cancel_interrupt();

// Also from a bus handler.
u32 z80_cycle_count(u32 clear);
s32 z80_end_slice();  // gives the budget that the run loses

// The buses as a monitor sees them: no time passes. Kinds 1 and 2 are refused, and all above them mean the ports.
constexpr u32 z80_bus_memory = 0;
constexpr u32 z80_bus_ports = 3;

int z80_bus_read(u32 kind, u16 address);
int z80_bus_write(u32 kind, u16 address, u8 value);

// The registers and flags by number, for a monitor. Without a context they are the live processor's.
int z80_get_register(int index, const z80_context* context);
int z80_set_register(int index, z80_context* context, u32 value);
const char* z80_register_name(int index);
void z80_register_text(int index, const z80_context* context, std::span<char> text);
