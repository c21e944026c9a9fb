// What the monitor shows: registers, memory and lines of disassembly.
#pragma once

#include "common/types.h"

#include <cstdio>

extern u32 dbg_dump_address;  // where the next memory dump starts

// The instruction at dasm_address, which moves on to the next one.
void dbg_print_instruction(std::FILE* stream);

// Both leave dasm_address at the PC.
void dbg_show_next_instruction();
void dbg_show_registers();

void dbg_dump_memory();
