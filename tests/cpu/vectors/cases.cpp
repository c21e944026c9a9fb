/*
 * Turns a line of text into a test case and puts into words how a processor's outcome departs from
 * it. Parsing splits the line at its bars into views, checks the words against the limits of the
 * given processor and yields nothing if one check fails, so code that runs a parsed case can index
 * registers and memory directly. The comparison relies on that, and on an outcome laid out like
 * the case.
 */
#include "cpu/vectors/cases.h"

#include <charconv>
#include <sstream>

namespace {

constexpr int hexadecimal = 16;
constexpr int decimal = 10;

// Keeps empty parts, so n separators give n + 1 parts: "a||b" split at the bars gives "a", "" and
// "b". The parts point into the text, which must outlive them.
std::vector<std::string_view> split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    for (std::size_t end; (end = text.find(separator)) != text.npos; text.remove_prefix(end + 1))
        parts.push_back(text.substr(0, end));
    parts.push_back(text);
    return parts;
}

std::vector<std::string_view> words(std::string_view text)
{
    auto parts = split(text, ' ');
    std::erase(parts, "");
    return parts;
}

bool parse_number(std::string_view text, u32& number, int base = hexadecimal)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number, base);
    // from_chars stops at the first character that is no digit, so the end is compared too: "12G"
    // and "0x10" both fail, as do an empty word and a number above 32 bits.
    return error == std::errc{} && end == text.data() + text.size();
}

bool parse_cell(const processor& cpu, std::string_view text, memory_cell& cell)
{
    const auto sides = split(text, '=');
    // The shift finds bits beyond the cell: with two bytes, 1FFFFh >> 16 leaves 1 and is refused.
    return sides.size() == 2 && parse_number(sides[0], cell.address) && parse_number(sides[1], cell.value) &&
           cell.address < cpu.memory_size && cell.address % cpu.cell_size == 0 && cell.value >> 8 * cpu.cell_size == 0;
}

bool parse_state(const processor& cpu, std::string_view registers, std::string_view memory, cpu_state& state)
{
    for (const auto word : words(registers))
        if (!parse_number(word, state.registers.emplace_back()))
            return false;
    for (const auto word : words(memory))
        if (!parse_cell(cpu, word, state.memory.emplace_back()))
            return false;
    return state.registers.size() == cpu.register_names.size();
}

bool parse_mask_and_time(std::string_view text, cpu_case& test)
{
    const auto parts = words(text);
    // A dash leaves the time unset, and it is then not compared.
    return parts.size() == 2 && parse_number(parts[0], test.flag_mask) &&
           (parts[1] == "-" || parse_number(parts[1], test.time.emplace(), decimal));
}

}  // namespace

std::optional<cpu_case> parse_case(const processor& cpu, std::string_view line)
{
    const auto fields = split(line, '|');
    cpu_case test;
    if (fields.size() != 6 || words(fields[0]).empty() || !parse_state(cpu, fields[1], fields[2], test.before) ||
        !parse_state(cpu, fields[3], fields[4], test.after) || !parse_mask_and_time(fields[5], test))
        return std::nullopt;
    test.name = fields[0].substr(0, fields[0].find_last_not_of(' ') + 1);
    return test;
}

std::string describe_differences(const processor& cpu, const cpu_case& test, const case_outcome& outcome)
{
    std::ostringstream text;
    const auto report = [&text](u32 found, u32 expected) { text << " is " << found << ", not " << expected << '\n'; };

    text << std::hex;
    for (std::size_t i = 0; i < cpu.register_names.size(); ++i) {
        // With flag bits FFh and a mask of D7h, 28h is ignored, while the upper half of the
        // register still counts.
        const u32 ignored = i == cpu.flag_register ? cpu.flag_bits & ~test.flag_mask : 0;
        if ((outcome.state.registers[i] ^ test.after.registers[i]) & ~ignored) {
            text << "  " << cpu.register_names[i];
            report(outcome.state.registers[i], test.after.registers[i]);
        }
    }
    for (std::size_t i = 0; i < test.after.memory.size(); ++i) {
        if (outcome.state.memory[i].value != test.after.memory[i].value) {
            text << "  memory at " << test.after.memory[i].address;
            report(outcome.state.memory[i].value, test.after.memory[i].value);
        }
    }
    if (test.time && outcome.time != *test.time) {
        text << "  time" << std::dec;
        report(outcome.time, *test.time);
    }
    return text.str();
}
