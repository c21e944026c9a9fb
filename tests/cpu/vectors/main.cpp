// cpu_vectors: checks a processor against a file of single-instruction cases.
#include "cpu/vectors/cases.h"

#include <array>
#include <cstdlib>
#include <fstream>
#include <iostream>

namespace {

constexpr std::array processors{&m68k_processor, &z80_processor};

// A line that is no case counts as a failure.
bool check_line(const processor& cpu, const std::string& line, int number)
{
    const auto test = parse_case(cpu, line);
    if (!test) {
        std::cout << "line " << number << " is malformed\n";
        return false;
    }
    const std::string differences = describe_differences(cpu, *test, cpu.run(*test));
    if (!differences.empty())
        std::cout << test->name << '\n' << differences;
    return differences.empty();
}

bool check_file(const processor& cpu, const char* path)
{
    std::ifstream file(path);
    int passed = 0;
    int failed = 0;
    // Each line raises one of the two counters, so their sum plus one is the number of the line at
    // hand, from 1. A blank line is malformed and counts as failed.
    for (std::string line; std::getline(file, line);)
        ++(check_line(cpu, line, passed + failed + 1) ? passed : failed);

    // getline also stops when the file could not be opened, but then without setting the
    // end-of-file bit.
    const bool read_whole = file.eof();
    if (!read_whole)
        std::cout << "cannot read " << path << '\n';
    else if (passed + failed == 0)
        std::cout << path << " holds no cases\n";
    std::cout << passed << " passed, " << failed << " failed\n";
    // A file without cases fails too, although no line of it has failed.
    return read_whole && passed > 0 && failed == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // The count is tested before argv[1] is read; a wrong count or an unknown name falls through
    // to the usage.
    for (const processor* cpu : processors)
        if (argc == 3 && cpu->name == argv[1])
            return check_file(*cpu, argv[2]) ? EXIT_SUCCESS : EXIT_FAILURE;
    std::cerr << "usage: cpu_vectors m68k|z80 FILE\n";
    return EXIT_FAILURE;
}
