/*
 * Hands out the code at dasm_address word by word, moving the address and the length on together.
 */
#include "debugger/dasm_stream.h"

#include "cpu/m68k/m68k.h"

u32 dasm_address;
s32 dasm_length;
u16 dasm_opcode;

u16 dasm_take_word()
{
    const u16 word = low_word(m68k_fetch_word(dasm_address));
    dasm_address += 2;
    dasm_length += 2;
    return word;
}

u32 dasm_take_long()
{
    // Taken in its own statement, so that the high word surely comes first.
    const u16 high = dasm_take_word();
    return make_long(high, dasm_take_word());
}
