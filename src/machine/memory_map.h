// A 68000's memory map, stated once as rows and turned into the core's five region lists.
#pragma once

#include "cpu/m68k/m68k.h"

#include <initializer_list>

using read_port = decltype(m68k_read_region::handler);
using write_port = decltype(m68k_write_region::handler);

// A kind of access for which a row names nothing does not see the row.
struct map_row {
    u32 low;
    u32 high;
    u8* code = nullptr;
    u8* data = nullptr;
    read_port read_byte = nullptr;
    read_port read_word = nullptr;
    write_port write_byte = nullptr;
    write_port write_word = nullptr;
};

constexpr map_row memory_row(u32 low, u32 high, u8* memory)
{
    return {low, high, memory, memory};
}

constexpr map_row code_row(u32 low, u32 high, u8* memory)
{
    return {low, high, memory};
}

constexpr map_row port_row(u32 low, u32 high, read_port read_byte, read_port read_word, write_port write_byte,
                           write_port write_word)
{
    return {low, high, nullptr, nullptr, read_byte, read_word, write_byte, write_word};
}

// The records behind the last row close each list.
struct memory_map {
    static constexpr std::size_t capacity = 20;
    std::array<m68k_program_region, capacity> fetch;
    std::array<m68k_read_region, capacity> read_byte;
    std::array<m68k_read_region, capacity> read_word;
    std::array<m68k_write_region, capacity> write_byte;
    std::array<m68k_write_region, capacity> write_word;
};

// The core searches the rows in the order in which they were added.
void map_add_rows(memory_map& map, std::initializer_list<map_row> rows);

void map_install(m68k_context& context, const memory_map& map);
