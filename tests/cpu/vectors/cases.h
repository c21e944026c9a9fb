// Single-instruction cases, and what a processor must offer to be checked against them.
#pragma once

#include "common/types.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct memory_cell {
    u32 address;
    u32 value;
};

struct cpu_state {
    std::vector<u32> registers;
    std::vector<memory_cell> memory;
};

struct cpu_case {
    std::string name;
    cpu_state before;
    cpu_state after;
    u32 flag_mask = 0;  // the flags that are compared
    std::optional<u32> time;
};

// The state holds every register, and the cells of the case's `after` in their order.
struct case_outcome {
    cpu_state state;
    u32 time = 0;
};

struct processor {
    std::string_view name;
    std::span<const std::string_view> register_names;  // in the order of a case's fields
    std::size_t flag_register;
    u32 flag_bits;  // of that register, the bits that a case's mask speaks of
    u32 memory_size;
    u32 cell_size;  // in bytes

    // Is given only cases that have every register, and whose cells are aligned and inside the memory.
    case_outcome (*run)(const cpu_case& test);
};

extern const processor m68k_processor;
extern const processor z80_processor;

// A line reads: name | registers before | memory before | registers after | memory after | mask time
std::optional<cpu_case> parse_case(const processor& cpu, std::string_view line);

// Empty when the case holds.
std::string describe_differences(const processor& cpu, const cpu_case& test, const case_outcome& outcome);
