// The registers and flags by number and name.
#include "common/byte_order.h"
#include "cpu/z80/z80.h"

#include <bit>
#include <cstddef>
#include <cstdio>
#include <iterator>

namespace {

// A register or flag is the host word at the field, shifted down and then masked. A, for example,
// is AF shifted by 8 under 0xFF.
struct descriptor {
    const char* name;
    std::size_t field;  // its offset in the context
    int shift;
    u16 mask;
};

// A row's place is the number by which callers ask for it, so moving a row renumbers registers.
// Parity and Overflow are two names for the same bit.
constexpr descriptor z80_register_descriptors[] = {
    {"PC", offsetof(z80_context, pc), 0, 0xFFFF},
    {"SP", offsetof(z80_context, sp), 0, 0xFFFF},
    {"AF", offsetof(z80_context, af), 0, 0xFFFF},
    {"BC", offsetof(z80_context, bc), 0, 0xFFFF},
    {"DE", offsetof(z80_context, de), 0, 0xFFFF},
    {"HL", offsetof(z80_context, hl), 0, 0xFFFF},
    {"AF'", offsetof(z80_context, other_af), 0, 0xFFFF},
    {"BC'", offsetof(z80_context, other_bc), 0, 0xFFFF},
    {"DE'", offsetof(z80_context, other_de), 0, 0xFFFF},
    {"HL'", offsetof(z80_context, other_hl), 0, 0xFFFF},
    {"IX", offsetof(z80_context, ix), 0, 0xFFFF},
    {"IY", offsetof(z80_context, iy), 0, 0xFFFF},
    {"I", offsetof(z80_context, i), 0, 0xFF},
    {"R", offsetof(z80_context, r), 0, 0xFF},
    {"A", offsetof(z80_context, af), 8, 0xFF},
    {"F", offsetof(z80_context, af), 0, 0xFF},
    {"B", offsetof(z80_context, bc), 8, 0xFF},
    {"C", offsetof(z80_context, bc), 0, 0xFF},
    {"D", offsetof(z80_context, de), 8, 0xFF},
    {"E", offsetof(z80_context, de), 0, 0xFF},
    {"H", offsetof(z80_context, hl), 8, 0xFF},
    {"L", offsetof(z80_context, hl), 0, 0xFF},
    {"IFF1", offsetof(z80_context, iff), 0, 1},
    {"IFF2", offsetof(z80_context, iff), 1, 1},
    {"Carry", offsetof(z80_context, af), 0, 1},
    {"Negative", offsetof(z80_context, af), 1, 1},
    {"Parity", offsetof(z80_context, af), 2, 1},
    {"Overflow", offsetof(z80_context, af), 2, 1},
    {"HalfCarry", offsetof(z80_context, af), 4, 1},
    {"Zero", offsetof(z80_context, af), 6, 1},
    {"Sign", offsetof(z80_context, af), 7, 1},
};

const descriptor* find_descriptor(int index)
{
    // A negative index is turned away as well as one past the end, and the callers need only test
    // for null.
    return index >= 0 && index < std::ssize(z80_register_descriptors) ? &z80_register_descriptors[index] : nullptr;
}

}  // namespace

// Every register lies in the first host word of its field; the mask keeps off what follows a field of one byte.
int z80_get_register(int index, const z80_context* context)
{
    const descriptor* row = find_descriptor(index);
    if (!row)
        return z80_refused;
    // Without a context the registers of the running processor are read.
    const u8* field = reinterpret_cast<const u8*>(context ? context : &z80_current_context) + row->field;
    return load_host_word(field) >> row->shift & row->mask;
}

int z80_set_register(int index, z80_context* context, u32 value)
{
    const descriptor* row = find_descriptor(index);
    // A value too wide for the register is refused before anything is written, such as 2 for a
    // flag.
    if (!row || value > row->mask)
        return z80_refused;
    u8* field = reinterpret_cast<u8*>(context ? context : &z80_current_context) + row->field;
    // Only the bits under the shifted mask change. Setting A to 0x12 where AF is 0x3444 gives
    // 0x1244, and F is left alone.
    store_host_word(field, (load_host_word(field) & ~(row->mask << row->shift)) | value << row->shift);
    return 0;
}

const char* z80_register_name(int index)
{
    const descriptor* row = find_descriptor(index);
    // Null marks an index outside the table.
    return row ? row->name : nullptr;
}

void z80_register_text(int index, const z80_context* context, std::span<char> text)
{
    // The width comes from the bits in the mask, rounded up to whole hex digits: 16 give 4, 8 give
    // 2 and a flag gives 1. Text that does not fit is cut, and an unknown index leaves an empty
    // string if there is room for its end.
    if (const descriptor* row = find_descriptor(index))
        std::snprintf(text.data(), text.size(), "%0*x", (std::popcount(row->mask) + 3) / 4,
                      z80_get_register(index, context));
    else if (!text.empty())
        text[0] = '\0';
}
