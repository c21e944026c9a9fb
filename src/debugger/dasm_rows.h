// Rows of pattern and mask, and the constant tables that are made of them.
#pragma once

#include "common/types.h"

#include <array>

template <typename Entry>
struct dasm_row {
    u16 pattern;
    u16 mask;
    Entry entry;
};

// Place n of the table stands for the word n * step, and holds the entry of the first row that fits that word.
template <std::size_t Places, typename Entry, std::size_t Rows>
constexpr std::array<Entry, Places> dasm_make_table(const dasm_row<Entry> (&rows)[Rows], u32 step = 1)
{
    std::array<Entry, Places> table{};
    for (u32 place = 0; place < Places; ++place) {
        const dasm_row<Entry>* row = rows;
        while ((place * step & row->mask) != row->pattern)
            ++row;
        table[place] = row->entry;
    }
    return table;
}
