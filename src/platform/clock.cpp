#include "platform/clock.h"

#include <chrono>
#include <thread>

namespace {

// In whole numbers the conversion from nanoseconds would overflow after some days.
using tick_span = std::chrono::duration<double, std::ratio<1, clock_rate>>;

}  // namespace

s64 clock_now()
{
    return static_cast<s64>(tick_span(std::chrono::steady_clock::now().time_since_epoch()).count());
}

void clock_sleep(s64 ticks)
{
    std::this_thread::sleep_for(tick_span(ticks));
}
