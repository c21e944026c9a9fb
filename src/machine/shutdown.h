// The ends of the program. None of them loses battery RAM.
#pragma once

// The orderly one: it also writes the settings, and gives status 0.
[[noreturn]] void machine_exit();
void machine_exit_if_requested();

// After a failure that has been reported: status 1.
[[noreturn]] void machine_exit_failed();

// For an exit that a library takes on its own, as the X library does when the display goes away.
void machine_guard_against_sudden_exit();
