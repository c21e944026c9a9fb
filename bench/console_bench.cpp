// The whole console: every frame drawn by the line renderer onto a screen in memory, and both chips rendered.
#include "machine/schedule.h"
#include "support/headless_machine.h"
#include "support/program.h"
#include "support/scratch.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <numeric>
#include <utility>

namespace {

// The values index stopwatch::seconds, and console_shares lists its names in the same order, so a
// new part goes before part_count and needs a name there.
enum part : u8 { m68k, z80, video, sound, part_count };

// The time since the last change goes to the part that was running, so a Z80 run inside a 68000 slice is the Z80's.
struct stopwatch {
    std::array<double, part_count> seconds{};
    part running = m68k;
    std::chrono::steady_clock::time_point last_change = std::chrono::steady_clock::now();
};
// Empty except while console_shares runs its frames, so console_speed goes through the same
// wrappers without reading the clock.
std::optional<stopwatch> watch;

// Gives back the part that was running, for timed to restore. With 3 ms of 68000, 1 ms of Z80 and
// 2 ms more of 68000, three changes charge 5 ms to m68k and 1 ms to z80.
part change_to(part next)
{
    if (!watch)
        return next;
    const auto now = std::chrono::steady_clock::now();
    watch->seconds[watch->running] += std::chrono::duration<double>(now - watch->last_change).count();
    watch->last_change = now;
    return std::exchange(watch->running, next);
}

void timed(part part, auto work)
{
    const enum part outer = change_to(part);
    work();
    change_to(outer);
}

void start(const char* cartridge)
{
    const scratch_folder folder;
    start_headless_machine(read_bytes(built_cartridge(cartridge)));
}

void run_frames(benchmark::State& state)
{
    for ([[maybe_unused]] auto frame : state) {
        // What a frame does outside the wrapped calls counts as m68k, the part that a new
        // stopwatch starts with.
        machine_run_frame();
        timed(video, machine_draw_frame);
    }
}

void console_speed(benchmark::State& state, const char* cartridge)
{
    start(cartridge);
    run_frames(state);
    state.counters["frames_per_second"] = benchmark::Counter(state.iterations(), benchmark::Counter::kIsRate);
}

void console_shares(benchmark::State& state, const char* cartridge)
{
    start(cartridge);
    // Set after start, so that loading the cartridge is not counted.
    watch = stopwatch{};
    run_frames(state);
    const auto seconds = std::exchange(watch, std::nullopt)->seconds;

    constexpr std::array names{"m68k", "z80", "video", "sound"};
    for (int part = 0; part < part_count; ++part)
        state.counters[names[part]] = 100 * seconds[part] / std::accumulate(seconds.begin(), seconds.end(), 0.0);
}

// In frames, at 60 a second.
constexpr int one_minute = 3600;
BENCHMARK_CAPTURE(console_speed, demo, "demo")->Iterations(one_minute);
BENCHMARK_CAPTURE(console_speed, busy, "busy")->Iterations(one_minute);
BENCHMARK_CAPTURE(console_shares, demo, "demo")->Iterations(one_minute);
BENCHMARK_CAPTURE(console_shares, busy, "busy")->Iterations(one_minute);

}  // namespace

// The linker sends the machine's calls here.
u32 real_m68k_exec(s32 cycles) asm("__real__Z9m68k_execi");
// With the linker's --wrap option, undefined references to a symbol go to its __wrap_ name, and
// __real_ reaches the definition. The names are mangled, so a change of parameter types must be
// repeated here.
u32 timed_m68k_exec(s32 cycles) asm("__wrap__Z9m68k_execi");
u32 real_z80_exec(s32 tstates) asm("__real__Z8z80_execi");
u32 timed_z80_exec(s32 tstates) asm("__wrap__Z8z80_execi");
void real_audio_render_frame() asm("__real__Z18audio_render_framev");
void timed_audio_render_frame() asm("__wrap__Z18audio_render_framev");

u32 timed_m68k_exec(s32 cycles)
{
    // timed drops what work returns, so the result leaves through the capture.
    u32 result = 0;
    timed(m68k, [&] { result = real_m68k_exec(cycles); });
    return result;
}

u32 timed_z80_exec(s32 tstates)
{
    u32 result = 0;
    timed(z80, [&] { result = real_z80_exec(tstates); });
    return result;
}

void timed_audio_render_frame()
{
    timed(sound, real_audio_render_frame);
}
