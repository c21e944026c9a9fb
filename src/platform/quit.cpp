#include "platform/quit.h"

#include <atomic>
#include <csignal>
#include <initializer_list>

namespace {

// Set from signal handlers and from the window's thread.
std::atomic<bool> interrupted;
std::atomic<bool> terminated;

}  // namespace

void quit_catch_signals()
{
    struct sigaction action {};
    action.sa_flags = SA_RESTART;
    action.sa_handler = [](int signal) { (signal == SIGINT ? interrupted : terminated) = true; };
    // SIGHUP is the terminal's close button.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);

    // A closed pipe and a file size limit are failed writes, and must not end the program before it has saved.
    action.sa_handler = SIG_IGN;
    for (const int signal : {SIGPIPE, SIGXFSZ})
        sigaction(signal, &action, nullptr);
}

void quit_request()
{
    terminated = true;
}

bool quit_requested()
{
    return interrupted || terminated;
}

void quit_withdraw_interrupt()
{
    interrupted = false;
}
