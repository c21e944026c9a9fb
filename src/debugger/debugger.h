// The monitor: commands from standard input, carried out on the 68000 whose context is loaded in the core.
#pragma once

constexpr int dbg_quit = -1;

// `cpu` is the number in the prompt. The result is the number given to "s" (0 for none), or dbg_quit: after "q", at the
// end of the input, and on a request to quit, which is left standing.
int dbg_command_loop(int cpu);
