/*
 * A monitor for the 68000, driven by typed lines. dbg_command_loop prompts, reads a line and
 * passes it to execute, which picks a command by the first character and turns the rest into a
 * number. The commands work directly on m68k_current_context and on the dump and disassembly
 * addresses, which outlast the command. Running goes through run_while one step at a time, so that
 * a condition or a request to quit is seen between steps. A command that gives a value ends the
 * loop with it.
 */
#include "debugger/debugger.h"

#include "cpu/m68k/m68k.h"
#include "debugger/dasm.h"
#include "debugger/monitor_output.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/quit.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>

namespace {

constexpr const char* help_text = "b [address]           Run continuously, break at PC=[address]\n"
                                  "d [address]           Dump memory, starting at [address]\n"
                                  "i [number]            Generate hardware interrupt [number]\n"
                                  "j [address]           Jump directly to [address]\n"
                                  "q                     Quit\n"
                                  "r                     Show register dump and next instruction\n"
                                  "s [n]                 Switch to CPU [n]\n"
                                  "t [hex number]        Trace through [hex number] instructions\n"
                                  "u [address]           Unassemble code, starting at [address]\n";

constexpr int listing_lines = 16;

constexpr u8 file_dump_key = 0xBF;
constexpr const char* file_dump_name = "DUMPED";
constexpr u32 file_dump_bytes = 0x10000;

// Arguments.

constexpr int hexadecimal = 16;
constexpr int decimal = 10;

struct required_argument {
    int base;
    const char* absent;
    const char* invalid;
};

constexpr required_argument an_address{hexadecimal, "Need an address", "Invalid address"};
constexpr required_argument a_number{decimal, "Need an interrupt number", "Invalid interrupt number"};

// Control characters and the bytes from 128 up are passed over, but a blank already belongs to the argument.
const char* find_argument(const char* text)
{
    while (*text != '\0' && static_cast<s8>(*text) < ' ')
        ++text;
    return text;
}

// As strtoul does it with 32 bits: a minus sign negates, and a number that is too large gives the largest.
std::optional<u32> to_number(const char* argument, int base)
{
    constexpr s64 largest = std::numeric_limits<u32>::max();
    char* end = nullptr;
    const s64 value = std::strtoll(argument, &end, base);
    // No digits were found. Text after a number is ignored, so 12xy in decimal gives 12.
    if (end == argument)
        return std::nullopt;
    // strtoll stops at the 64-bit limits, which lie outside this range too, so such input also
    // gives the largest. -1 becomes 0xFFFFFFFF.
    return static_cast<u32>(value < -largest || value > largest ? largest : value);
}

void require(const required_argument& kind, const char* argument, void (*command)(u32))
{
    if (const std::optional<u32> value = to_number(argument, kind.base))
        command(*value);
    else
        std::puts(*argument == '\0' ? kind.absent : kind.invalid);
}

// Commands.

// Gives false for a processor that has nowhere to fetch from, and so will never move again.
bool step()
{
    const u32 pc = m68k_current_context.pc;
    // A fetch fault that comes with a new PC still counts as a step. Only one that leaves the PC
    // where it was ends the run.
    return m68k_exec(1) != m68k_slice_fetch_fault || m68k_current_context.pc != pc;
}

// Ctrl-C ends only the run; any other request to quit goes on to end the monitor.
template <typename Condition>
void run_while(Condition goes_on)
{
    // The condition is tested before each step, so a run to the address where the PC already
    // stands executes nothing.
    while (!quit_requested() && goes_on() && step()) {
    }
    // Must come before the next test, or a Ctrl-C would pass for a request to end the monitor and
    // the registers would not be shown.
    quit_withdraw_interrupt();
    if (!quit_requested())
        dbg_show_registers();
}

void run_to(u32 address)
{
    run_while([&] { return m68k_current_context.pc != address; });
}

void trace(u32 count)
{
    // A count of 3 is tested as 3, 2, 1 and 0, which gives three steps. A count of 0 does not even
    // show the registers.
    if (count != 0)
        run_while([&] { return count-- != 0; });
}

template <char Kind, int Register>
void load_register(u32 value)
{
    std::printf("%d moved to %c0\n", static_cast<s32>(value), Kind);
    m68k_current_context.registers[Register] = value;
    dbg_show_registers();
}

void interrupt(u32 level)
{
    std::printf("Interrupt %d generated\n", static_cast<s32>(level));
    m68k_interrupt(level);
    dbg_show_registers();
}

void jump(u32 address)
{
    m68k_current_context.pc = address;
    std::printf("PC set to %06X\n", address);
    dbg_show_next_instruction();
}

void dump(std::optional<u32> address)
{
    // Without a number the dump starts from the address as it stands.
    dbg_dump_address = address.value_or(dbg_dump_address);
    dbg_dump_memory();
}

void unassemble(std::optional<u32> address)
{
    dasm_address = address.value_or(dasm_address);
    for (int line = 0; line < listing_lines; ++line)
        dbg_print_instruction(stdout);
}

// Only success is reported.
void unassemble_to_file(std::optional<u32> start)
{
    // Without a start no draft is begun, and the test below returns.
    file_draft file = start ? file_draft_begin(file_dump_name) : file_draft{};
    if (file.stream == nullptr)
        return;
    // The unsigned difference also works for a start near the top of the address range, where the
    // address wraps to 0. The loop relies on each printed instruction to move dasm_address on.
    for (dasm_address = *start; dasm_address - *start < file_dump_bytes;)
        dbg_print_instruction(file.stream);
    // Put back, so that a later listing without an address begins at the same start.
    dasm_address = *start;

    const bool written = file_draft_finish(file);
    // The close stands first in the condition, so it is done even when the finish has failed.
    if (file_draft_close(file) && written)
        std::printf("%X %s\n", *start, file_dump_name);
}

std::optional<int> choose_cpu(const char* argument)
{
    // Zero also stands for a missing or unreadable number. CPU 0 is therefore chosen by leaving
    // the argument out, and a typed 0 is turned down.
    const auto cpu = static_cast<s32>(to_number(argument, decimal).value_or(0));
    if (cpu != 0 || *argument == '\0')
        return cpu;
    std::puts("Invalid CPU number");
    return std::nullopt;
}

// Works on u8, so that a byte from 128 up can match file_dump_key even where char is signed.
u8 to_lower_case(u8 key)
{
    return key >= 'A' && key <= 'Z' ? key - 'A' + 'a' : key;
}

// Gives the loop's result, if the command ends the loop.
std::optional<int> execute(const char* line)
{
    if (line[0] == '\0')
        return std::nullopt;

    // The first character is not the terminator here, so line + 1 is still inside the string.
    const char* argument = find_argument(line + 1);
    switch (to_lower_case(line[0])) {
    case '?': std::fputs(help_text, stdout); break;
    case 'b': require(an_address, argument, run_to); break;
    case 'c': require(a_number, argument, load_register<'d', m68k_d0>); break;
    case 'd': dump(to_number(argument, hexadecimal)); break;
    case 'i': require(a_number, argument, interrupt); break;
    case 'j': require(an_address, argument, jump); break;
    case 'q': return dbg_quit;
    case 'r': dbg_show_registers(); break;
    case 's': return choose_cpu(argument);
    // Without a readable number, one instruction is traced.
    case 't': trace(to_number(argument, hexadecimal).value_or(1)); break;
    case 'u': unassemble(to_number(argument, hexadecimal)); break;
    case 'v': require(a_number, argument, load_register<'a', m68k_a0>); break;
    case file_dump_key: unassemble_to_file(to_number(argument, hexadecimal)); break;
    default: break;
    }
    return std::nullopt;
}

}  // namespace

int dbg_command_loop(int cpu)
{
    dbg_dump_address = 0;
    while (!quit_requested()) {
        std::printf("cpu%d-", cpu);
        // The prompt has no line end, so it might otherwise stay in the buffer while the console
        // waits.
        std::fflush(stdout);
        std::fflush(stderr);

        std::array<char, 80> line;
        // A failed read ends the loop with the same result as the q command.
        if (!console_read_line(line))
            break;
        if (const std::optional<int> result = execute(line.data()))
            return *result;
    }
    return dbg_quit;
}
