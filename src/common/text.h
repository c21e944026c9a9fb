// Whether bytes are text: UTF-8, without a NUL.
#pragma once

#include "common/types.h"

#include <span>

constexpr bool is_text(std::span<const u8> bytes)
{
    for (std::size_t at = 0; at < bytes.size();) {
        const u8 lead = bytes[at];
        // The leading one bits give the length: 0xE2 starts three bytes. A stray continuation
        // byte, 0x80 to 0xBF, gives 0.
        const std::size_t length = lead < 0x80             ? 1
                                   : (lead & 0xE0) == 0xC0 ? 2
                                   : (lead & 0xF0) == 0xE0 ? 3
                                   : (lead & 0xF8) == 0xF0 ? 4
                                                           : 0;
        // Checked before the inner loop, which could otherwise read past the end of a sequence
        // that is cut short.
        if (lead == 0 || length == 0 || at + length > bytes.size())
            return false;
        for (std::size_t next = at + 1; next < at + length; ++next) {
            if ((bytes[next] & 0xC0) != 0x80)
                return false;
        }
        at += length;
    }
    return true;
}
