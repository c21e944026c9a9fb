#include "sound/output_rate.h"

#include "platform/clock.h"
#include "platform/quit.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr s64 settling_time = clock_rate / 10;
constexpr s64 measuring_time = clock_rate;
constexpr u32 wave_seconds = 3;

constexpr s64 longest_baseline = clock_rate / 4;
constexpr double resolution = 0.004;

struct reading {
    s64 time;
    u32 position;
};

std::vector<reading> watch(voice_handle voice, s64 duration)
{
    std::vector<reading> readings;
    const s64 end = clock_now() + duration;
    do {
        AUpdateAudio();
        reading& latest = readings.emplace_back(reading{clock_now(), 0});
        AGetVoicePosition(voice, latest.position);
    } while (readings.back().time < end && !quit_requested());
    return readings;
}

// The first and the last reading alone would do on a machine of our own. On a shared one any reading may be late and
// the device may miss a beat, so any two readings that lie near enough give a rate, and the median counts.
double median_rate(const std::vector<reading>& readings)
{
    std::vector<float> rates;
    for (auto from = readings.begin(); from != readings.end(); ++from) {
        for (auto to = from + 1; to != readings.end() && to->time - from->time <= longest_baseline; ++to) {
            if (to->time != from->time)
                rates.push_back(static_cast<float>(to->position - from->position) * clock_rate /
                                static_cast<float>(to->time - from->time));
        }
    }
    if (rates.empty())
        return 0;
    const auto middle = rates.begin() + std::ssize(rates) / 2;
    std::nth_element(rates.begin(), middle, rates.end());
    return *middle;
}

}  // namespace

int measure_output_rate(voice_handle voice, int nominal_rate)
{
    const u32 length = wave_seconds * nominal_rate;
    AUDIOWAVE wave{nullptr, length, 0, length, static_cast<u16>(nominal_rate), 0};
    if (ACreateAudioData(wave) != 0)
        return 0;
    AWriteAudioData(wave, 0, length);
    APrimeVoice(voice, wave);
    ASetVoiceFrequency(voice, nominal_rate);
    ASetVoiceVolume(voice, 0);
    AStartVoice(voice);
    watch(voice, settling_time);
    const double rate = median_rate(watch(voice, measuring_time));
    AStopVoice(voice);
    ADestroyAudioData(wave);

    if (quit_requested())
        return 0;
    // A second is too short to tell a smaller difference from none, and with none the samples pass unchanged.
    return std::abs(rate / nominal_rate - 1) < resolution ? nominal_rate : static_cast<int>(std::lround(rate));
}
