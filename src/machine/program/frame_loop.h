// The frame loop. It never waits for the clock: the sound output alone holds it to its speed.
#pragma once

[[noreturn]] void machine_run_frame_loop();

// One pass: a frame of the active machine and, unless it is skipped, its picture and the keys.
void machine_run_pass();

// A stay in the monitor, on the terminal.
void machine_run_debugger();

// Called every millisecond, from the graphics library's timer thread.
void machine_timer_tick();
