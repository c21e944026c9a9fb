// The memories that several floors share. Those that a 68000 sees directly are held in host order.
#pragma once

#include "common/types.h"

#include <array>

constexpr std::size_t kilobytes = 1024;

inline std::array<u8, 4096 * kilobytes> rom_image;  // the cartridge with its battery RAM, or a Sega CD BIOS
inline std::array<u8, 64 * kilobytes> work_ram;
inline std::array<u8, 64 * kilobytes> z80_ram;  // the Z80's whole address space, in plain bytes

inline std::array<u8, 512 * kilobytes> scd_prg_ram;
inline std::array<u8, 256 * kilobytes> scd_word_ram_2m;
inline std::array<u8, 128 * kilobytes> scd_word_ram_1m_bank0;
inline std::array<u8, 128 * kilobytes> scd_word_ram_1m_bank1;
inline std::array<u8, 64 * kilobytes> scd_backup_ram;
inline std::array<u8, 64 * kilobytes> scd_pcm_area;  // plain memory in the PCM chip's place
inline std::array<u8, 256> scd_cdbios_stub;
inline std::array<u8, 512> scd_gate_regs;  // plain bytes, by register number

inline u8 cd_status;  // the result of the last request to the CD drive
