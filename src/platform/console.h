// Lines typed at the terminal, or piped into the program.
#pragma once

#include <span>

// Waits for a line of standard input and stores it with its newline and a closing zero. What does not fit is left for
// the next call. Gives false at the end of the input, and as soon as there is a request to quit.
bool console_read_line(std::span<char> line);
