// The search of a region list, for program and data alike.
#pragma once

#include "cpu/m68k/m68k.h"

template <typename Region>
bool region_holds(const Region& region, u32 address)
{
    return region.low <= address && address <= region.high;
}

template <typename Region>
const Region* find_region(const Region* list, u32 address)
{
    if (!list)
        return nullptr;
    for (const Region* region = list;; ++region) {
        if (region->high < address)
            continue;  // never past the end record, whose bounds are the highest there are
        if (region->low == m68k_list_end)
            return nullptr;
        if (region->low <= address)
            return region;
    }
}
