// A 68000 with 64 KB of memory, which it sees at the bottom of its address space and again at the top.
#pragma once

#include "common/types.h"

#include <vector>

constexpr u32 test_origin = 0x1000;
constexpr u32 test_stack = 0x8000;

// Clears the memory, and leaves the processor in supervisor mode, with no level masked, before the code at test_origin.
void start_test_machine(const std::vector<u16>& code = {});

void store_words(u32 address, const std::vector<u16>& words);
