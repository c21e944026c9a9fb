// Blocks that are allocated at start-up and freed at shut-down.
#pragma once

#include "common/types.h"

#include <cstdlib>
#include <span>

// The block is all zero, or empty when there is no memory for it.
inline std::span<u8> allocate_block(std::size_t size)
{
    auto* bytes = static_cast<u8*>(std::calloc(size, 1));
    return {bytes, bytes != nullptr ? size : 0};
}

inline void free_block(std::span<u8>& block)
{
    std::free(block.data());
    block = {};
}
