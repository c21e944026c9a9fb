// The rate at which the sound device really plays, which need not be the one that it was opened at.
#pragma once

#include "platform/voices.h"

// Plays silence on the voice for 1.1 seconds, and returns the samples consumed in a second of the clock: 0 if there is
// no device, or if the program is to quit.
int measure_output_rate(voice_handle voice, int nominal_rate);
