// A sound device and a clock that follow a script. They take the place of the host's throughout this test program,
// since the linker finds them first. Time passes only in clock_sleep.
#pragma once

#include "platform/audio_device.h"

#include <vector>

// Times are in seconds from the start of the script.
struct time_span {
    double from = 0;
    double to = 0;
};

struct device_script {
    bool missing = false;
    int rate = 44100;     // whatever it is opened at
    int buffer = 1;       // the samples that it takes at a time
    time_span stalled{};  // it takes nothing
    time_span crowded{};  // a sleep that ends in this span lasts to its end
};

struct device_record {
    bool open = false;
    std::vector<stereo_sample> played;  // with the silence of an empty queue
    int longest_backlog = 0;
};

extern device_record scripted_device;

// Closes the output layer, and starts the script.
void follow_script(const device_script& script);

double script_time();
void pass_time(double seconds);
