// Lines typed at the debugger, whose 68000 has the same bytes for its code.
#include "debugger/debugger.h"
#include "fuzz/fuzz.h"
#include "platform/quit.h"

#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace {

// "b" and "t" may run for ever, as they are meant to, until someone presses Ctrl-C.
timer_t start_pressing_ctrl_c()
{
    sigevent event{};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = SIGINT;
    timer_t timer{};
    timer_create(CLOCK_MONOTONIC, &event, &timer);
    const timespec period{0, 10'000'000};
    const itimerspec again_and_again{period, period};
    timer_settime(timer, 0, &again_and_again, nullptr);
    return timer;
}

}  // namespace

void fuzz(FuzzedDataProvider& input)
{
    const scratch_folder folder;
    const std::vector<u8> typed = input.ConsumeRemainingBytes<u8>();
    write_bytes("typed", typed);
    const int file = open("typed", O_RDONLY);
    dup2(file, STDIN_FILENO);
    close(file);

    std::vector<u8> image = make_image({});
    image.insert(image.end(), typed.begin(), typed.end());
    machine_power_on_with({"game.bin", image});

    quit_catch_signals();
    const timer_t timer = start_pressing_ctrl_c();
    while (dbg_command_loop(1) != dbg_quit)
        m68k_set_context(m68k_current_context.fetch_regions == nullptr ? m68k_main_context : m68k_sub_context);
    timer_delete(timer);
    quit_withdraw_interrupt();
}
