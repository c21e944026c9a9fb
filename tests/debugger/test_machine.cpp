/*
 * Gives the debugger's tests a processor with 64 KB of static memory; starting it clears the
 * memory, stores the code and installs a new context.
 */
#include "debugger/test_machine.h"

#include "common/byte_order.h"
#include "cpu/m68k/m68k.h"

namespace {

std::array<u8, 0x10000> memory;

// Fetches see the same bytes through two windows, so 0xFFFFFE is byte 0xFFFE. The lists for data
// have the lower window alone. An empty entry ends each list.
const m68k_program_region program_regions[]{{0, 0xFFFF, memory.data()}, {0xFF0000, 0xFFFFFF, memory.data()}, {}};
const m68k_read_region read_regions[]{{0, 0xFFFF, nullptr, memory.data()}, {}};
const m68k_write_region write_regions[]{{0, 0xFFFF, nullptr, memory.data()}, {}};

}  // namespace

void start_test_machine(const std::vector<u16>& code)
{
    memory.fill(0);
    store_words(test_origin, code);

    m68k_context context{};
    context.fetch_regions = program_regions;
    context.read_byte_regions = context.read_word_regions = read_regions;
    context.write_byte_regions = context.write_word_regions = write_regions;
    context.registers[m68k_sp] = test_stack;
    context.pc = test_origin;
    context.sr = 0x2000;
    m68k_init();
    m68k_set_context(context);
}

void store_words(u32 address, const std::vector<u16>& words)
{
    for (const u16 word : words) {
        // at() throws if the words run past the 64 KB.
        store_host_word(&memory.at(address), word);
        address += 2;
    }
}
