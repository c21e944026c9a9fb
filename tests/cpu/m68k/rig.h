// A small machine for a 68000 under test: 64 KB of memory from address 0, and a device that records its accesses.
#pragma once

#include "cpu/m68k/m68k.h"

#include <functional>
#include <string>
#include <vector>

constexpr u32 rig_code = 0x1000;
constexpr u32 rig_user_stack = 0x4000;
constexpr u32 rig_stack = 0x8000;
constexpr u32 rig_memory_end = 0x10000;
constexpr u32 rig_device = 0xC00000;  // 16 bytes; a read gives the low byte of its address in every byte

constexpr u16 nop = 0x4E71;

inline m68k_context& cpu = m68k_current_context;
inline u32* const d = &cpu.registers[m68k_d0];
inline u32* const a = &cpu.registers[m68k_a0];

// One entry for each access, such as "rw 2" or "wb 3=ff": its kind, its offset in the device and the value written.
inline std::string device_log;
inline std::function<void()> on_device_access;

// Puts the code at rig_code, in front of NOPs, and the processor on it in supervisor mode with all else cleared.
void rig_load(const std::vector<u16>& code);
void rig_enter_user_mode();

// Every vector points at a place of its own.
constexpr u32 rig_handler(u32 vector_address)
{
    return 0x2000 + vector_address;
}

u16 rig_word(u32 address);
u32 rig_long(u32 address);
void rig_set_word(u32 address, u16 value);

// Runs one instruction, and gives its cycles.
u32 rig_step();
