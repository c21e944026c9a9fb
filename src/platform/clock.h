// The host's clock, which never steps back.
#pragma once

#include "common/types.h"

constexpr s64 clock_rate = 1193180;  // ticks in a second

constexpr s64 clock_milliseconds(s64 count)
{
    return count * clock_rate / 1000;
}

s64 clock_now();
void clock_sleep(s64 ticks);
