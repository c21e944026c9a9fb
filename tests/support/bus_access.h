// Accesses made as a program makes them: each is a MOVE that the processor runs through its map.
#pragma once

#include "cpu/m68k/bus.h"
#include "machine/processors.h"

enum move_size : u16 { a_byte = 0x1000, a_word = 0x3000, a_long = 0x2000 };

inline void run_move(m68k_context& cpu, u16 opcode, u32 address)
{
    constexpr u32 place = 0xFF7000;  // RAM for the main and the sub 68000 alike
    m68k_set_context(cpu);
    m68k_write_word(place, opcode);
    m68k_write_long(place + 2, address);
    cpu.pc = place;
    cpu.stopped = 0;
    machine_run_68000(cpu, 1);
}

inline void poke(move_size size, u32 address, u32 value, m68k_context& cpu = m68k_main_context)
{
    cpu.registers[m68k_d0] = value;
    run_move(cpu, size | 0x03C0, address);  // move d0,(address).l
}

inline u32 peek(move_size size, u32 address, m68k_context& cpu = m68k_main_context)
{
    cpu.registers[m68k_d0] = 0;
    run_move(cpu, size | 0x0039, address);  // move (address).l,d0
    return cpu.registers[m68k_d0];
}
