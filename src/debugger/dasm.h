// The 68000 disassembler. It also knows three instructions of the 68010: MOVEC, RTD and MOVE from CCR.
#pragma once

#include "debugger/dasm_stream.h"

#include <array>

extern std::array<char, 80> dasm_text;

// Turns the instruction at dasm_address into dasm_text, and leaves dasm_address behind it.
void dasm_decode();
