// The console's processors as the machine drives them.
#pragma once

#include "cpu/m68k/m68k.h"

// One core serves both 68000s: every operation loads a saved context and stores it back.
inline m68k_context m68k_main_context;
inline m68k_context m68k_sub_context;

void machine_run_68000(m68k_context& context, s32 cycles);
void machine_interrupt_68000(m68k_context& context, u32 level);
void machine_reset_68000(m68k_context& context);

constexpr u32 line_interrupt_level = 4;
constexpr u32 frame_interrupt_level = 6;

void machine_raise_line_interrupt();  // when both the VDP and the player have enabled it

// Only while the 68000 has released the Z80's bus, and the interrupt only while it is neither disabled nor blocked.
void machine_run_z80(s32 tstates);
void machine_interrupt_z80();
