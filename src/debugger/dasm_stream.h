// The disassembler's place in the code of the 68000 whose context is loaded in the core.
#pragma once

#include "common/types.h"

extern u32 dasm_address;  // of the next word
extern s32 dasm_length;   // the bytes that the current instruction has taken so far
extern u16 dasm_opcode;

u16 dasm_take_word();
u32 dasm_take_long();
