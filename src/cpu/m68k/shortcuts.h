// The way round the search of a data list: stretches of plain memory that a search has found in this slice.
#pragma once

#include "cpu/m68k/bus.h"
#include "cpu/m68k/m68k.h"

#include <algorithm>

struct m68k_shortcut {
    u32 low = 0;
    u32 span = 0;  // at an offset below this even a long lies inside
    u8* memory = nullptr;
};

inline u32 offset_in(const m68k_shortcut& shortcut, u32 address)
{
    return (address - shortcut.low) & m68k_address_mask;
}

// One for each half of the address space, so that a ROM below and a RAM above do not drive each other out.
struct m68k_list_shortcuts {
    const void* list = nullptr;
    m68k_shortcut upper;
    m68k_shortcut lower;
};

struct m68k_bus_shortcuts {
    m68k_list_shortcuts read_byte;
    m68k_list_shortcuts read_word;
    m68k_list_shortcuts write_byte;
    m68k_list_shortcuts write_word;
};

inline m68k_bus_shortcuts m68k_shortcuts;

inline void m68k_keep_shortcuts_of(m68k_list_shortcuts& shortcuts, const void* list)
{
    if (shortcuts.list != list)
        shortcuts = {list, {}, {}};
}

// Called behind every routine of the context's owner, since it may have installed other lists.
inline void m68k_drop_stale_shortcuts()
{
    m68k_keep_shortcuts_of(m68k_shortcuts.read_byte, m68k_current_context.read_byte_regions);
    m68k_keep_shortcuts_of(m68k_shortcuts.read_word, m68k_current_context.read_word_regions);
    m68k_keep_shortcuts_of(m68k_shortcuts.write_byte, m68k_current_context.write_byte_regions);
    m68k_keep_shortcuts_of(m68k_shortcuts.write_word, m68k_current_context.write_word_regions);
}

// Takes as much of the region around the address as no earlier record shadows.
template <typename Region>
void m68k_add_shortcut(m68k_list_shortcuts& shortcuts, const Region* list, const Region* region, u32 address)
{
    u32 low = region->low;
    u32 high = std::min(region->high, m68k_address_mask);
    for (const Region* earlier = list; earlier != region; ++earlier) {
        if (earlier->high < address)
            low = std::max(low, (earlier->high | 1) + 1);
        else
            high = std::min(high, earlier->low - 1);
    }
    if (high < low + 3)
        return;

    m68k_keep_shortcuts_of(shortcuts, list);
    (bit(address, 23) ? shortcuts.upper : shortcuts.lower) = {low, high - low - 2,
                                                              region->userdata + (low - region->low)};
}
