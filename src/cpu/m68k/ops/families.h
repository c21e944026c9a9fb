// The instruction families. Each enters its handlers into the opcode table; no two claim the same opcode.
#pragma once

void m68k_assign_move();
void m68k_assign_branch();
void m68k_assign_control();
void m68k_assign_quick();
void m68k_assign_immediate();
void m68k_assign_bit();
void m68k_assign_single_operand();
void m68k_assign_miscellaneous();
void m68k_assign_movem();
void m68k_assign_logic();
void m68k_assign_add();
void m68k_assign_subtract();
void m68k_assign_compare();
void m68k_assign_multiply();
void m68k_assign_divide();
void m68k_assign_decimal();
void m68k_assign_shift();
