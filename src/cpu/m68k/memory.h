// Data memory and the stack as an instruction reaches them: by a shortcut if there is one, else over the bus.
#pragma once

#include "common/byte_order.h"
#include "cpu/m68k/bus.h"
#include "cpu/m68k/program.h"
#include "cpu/m68k/shortcuts.h"
#include "cpu/m68k/sizes.h"

template <typename Size>
Size load_plain(const u8* memory, u32 offset)
{
    // Memory keeps its words in host order, so a byte may lie in the other half of its word and
    // needs its offset converted. Words and longs load at the offset itself.
    if constexpr (is_byte<Size>)
        return memory[host_byte_offset(offset)];
    else if constexpr (is_long<Size>)
        return load_host_long(memory + offset);
    else
        return load_host_word(memory + offset);
}

template <typename Size>
void store_plain(u8* memory, u32 offset, Size value)
{
    if constexpr (is_byte<Size>)
        memory[host_byte_offset(offset)] = value;
    else if constexpr (is_long<Size>)
        store_host_long(memory + offset, value);
    else
        store_host_word(memory + offset, value);
}

template <typename Size>
Size read_bus(u32 address)
{
    if constexpr (is_byte<Size>)
        return m68k_read_byte(address);
    else if constexpr (is_long<Size>)
        return m68k_read_long(address);
    else
        return m68k_read_word(address);
}

template <typename Size>
void write_bus(u32 address, Size value)
{
    if constexpr (is_byte<Size>)
        m68k_write_byte(address, value);
    else if constexpr (is_long<Size>)
        m68k_write_long(address, value);
    else
        m68k_write_word(address, value);
}

// What an instruction still needs behind a bus access waits here. Were it to live through the call in host registers,
// every handler would have to save those first, even the many times that it takes a shortcut.
struct m68k_parked_access {
    m68k_instruction instruction;
    u32 address;
};

// There is a single slot, so one access must be resumed before the next is parked.
inline m68k_parked_access m68k_parked;

inline void park(const m68k_instruction& in, u32 address)
{
    m68k_parked = {{in.opcode, in.pc}, address};
}

inline void resume(m68k_instruction& in, u32& address)
{
    in = m68k_parked.instruction;
    // The address returns through the caller's reference, because callers go on from it: push sets
    // the stack pointer to it, and MOVEP steps it by two.
    address = m68k_parked.address;
}

template <typename Size>
Size read_memory(m68k_instruction& in, u32& address)
{
    // Longs share the word shortcuts; bytes have their own.
    const auto& [list, upper, lower] = is_byte<Size> ? m68k_shortcuts.read_byte : m68k_shortcuts.read_word;
    // The offset is unsigned, so one comparison settles whether it lies in the window. A window
    // with a span of 0 takes no address.
    if (const u32 offset = offset_in(upper, address); offset < upper.span) [[likely]]
        return load_plain<Size>(upper.memory, offset);
    if (const u32 offset = offset_in(lower, address); offset < lower.span) [[likely]]
        return load_plain<Size>(lower.memory, offset);
    // Both windows missed. Parking comes before the bus call and resuming after it, so the caller
    // finds its instruction and address as it left them.
    park(in, address);
    const Size value = read_bus<Size>(address);
    resume(in, address);
    return value;
}

template <typename Size>
void write_memory(m68k_instruction& in, u32& address, Size value)
{
    const auto& [list, upper, lower] = is_byte<Size> ? m68k_shortcuts.write_byte : m68k_shortcuts.write_word;
    // A hit ends the routine here, with nothing parked and nothing to resume.
    if (const u32 offset = offset_in(upper, address); offset < upper.span) [[likely]]
        return store_plain(upper.memory, offset, value);
    if (const u32 offset = offset_in(lower, address); offset < lower.span) [[likely]]
        return store_plain(lower.memory, offset, value);
    park(in, address);
    write_bus(address, value);
    resume(in, address);
}

inline u32& m68k_stack_pointer()
{
    return m68k_current_context.registers[m68k_sp];
}

inline void push(m68k_instruction& in, u32 value)
{
    // With A7 at 0x1000 a long goes to 0xFFC. A7 itself moves only after the write, so a bus
    // handler still sees 0x1000.
    u32 address = m68k_stack_pointer() - sizeof value;
    write_memory(in, address, value);
    m68k_stack_pointer() = address;
}

template <typename Size>
Size pop(m68k_instruction& in)
{
    u32 address = m68k_stack_pointer();
    const Size value = read_memory<Size>(in, address);
    // A word popped at 0xFFC leaves A7 at 0xFFE.
    m68k_stack_pointer() = address + sizeof value;
    return value;
}
