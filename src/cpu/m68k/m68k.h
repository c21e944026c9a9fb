// The 68000: one live processor, into which its owners load their saved contexts in turn.
#pragma once

#include "common/types.h"

#include <array>

// A region list is searched from its first record, and the first that holds the address wins. A record whose bounds
// are m68k_list_end closes it; a default record is such a one. An absent list counts as an empty one.
// A bus handler may install other lists, but the records of a list must not change while a slice runs.
constexpr u32 m68k_list_end = 0xFFFFFFFF;

// Code is fetched from plain memory only, and its addresses are searched with all 32 bits.
struct m68k_program_region {
    u32 low = m68k_list_end;
    u32 high = m68k_list_end;
    const u8* memory = nullptr;  // holds the address `low`, in host order
};

// A read handler takes (address, region) and gives the value; a write handler takes (address, value, region).
template <typename Result, typename... Value>
struct m68k_data_region {
    u32 low = m68k_list_end;
    u32 high = m68k_list_end;
    Result (*handler)(u32 address, Value... value, const m68k_data_region& region) = nullptr;
    u8* userdata = nullptr;  // without a handler: holds the address `low`, in host order
};

using m68k_read_region = m68k_data_region<u32>;
using m68k_write_region = m68k_data_region<void, u32>;

constexpr int m68k_d0 = 0;
constexpr int m68k_a0 = 8;
constexpr int m68k_sp = 15;

struct m68k_context {
    const m68k_program_region* fetch_regions;
    const m68k_read_region* read_byte_regions;
    const m68k_read_region* read_word_regions;
    const m68k_write_region* write_byte_regions;
    const m68k_write_region* write_word_regions;
    void (*reset_routine)();
    std::array<u32, 16> registers;  // D0-D7, then A0-A7; A7 is the active stack pointer
    u32 other_sp;
    u32 pc;
    u32 cycle_total;
    u16 sr;
    u8 stopped;
    u8 spare;
};

// While a slice runs, its PC, condition codes and cycle total are out of date.
extern m68k_context m68k_current_context;

// Results of m68k_exec. A stopped processor gives back its budget, and a RESET without a routine its own address.
constexpr u32 m68k_slice_done = 0x80000000;
constexpr u32 m68k_slice_fetch_fault = 0x80000001;

constexpr u32 m68k_unmapped_word = 0xFFFFFFFF;  // result of m68k_fetch_word

// Between slices.
int m68k_init();
u32 m68k_get_context_size();
void m68k_set_context(const m68k_context& context);
void m68k_get_context(m68k_context& context);
void m68k_reset();
u32 m68k_exec(s32 cycles);
void m68k_interrupt(u32 level);
u32 m68k_fetch_word(u32 address);

// Also from a bus handler.
u32 m68k_read_cycle_total();
u32 m68k_clear_cycle_total();
u32 m68k_cycle_total(u32 clear);
// For a bus handler or a reset routine: ends the running slice after the current instruction. The console never does.
void m68k_end_slice();
