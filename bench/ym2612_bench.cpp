// The YM2612 with every operator sounding and every envelope moving, and with feedback in every channel.
#include "sound/ym2612.h"

#include <benchmark/benchmark.h>

namespace {

// A sixtieth of a second at 44100 samples a second.
constexpr int frame_samples = 735;
constexpr int frames_per_note = 20;
constexpr int channels = 6;

void write(int reg, int value)
{
    // Each bank has a pair of ports: the register number goes to the even one, then the value to
    // the odd one.
    const int port = reg >= ym2612_second_bank ? 2 : 0;
    ym2612_port_write(0, port, low_byte(reg));
    ym2612_port_write(0, port + 1, low_byte(value));
}

void set_voice(int channel)
{
    // Three channels to a bank: channel 4 is the second bank's offset 1.
    const int offset = channel / 3 * ym2612_second_bank + channel % 3;
    for (int slot = 0; slot < 4; ++slot) {
        const int op = offset + 4 * slot;
        write(ym2612_detune_multiple + op, 0x11 * (slot + 1));
        write(ym2612_total_level + op, 16);
        write(ym2612_key_scale_attack + op, 18);
        write(ym2612_decay_rate + op, 10);
        write(ym2612_sustain_rate + op, 4);
        write(ym2612_sustain_release + op, 0x28);
    }
    // Feedback 5 sits above the three algorithm bits, and the six channels take algorithms 2 to 7.
    write(ym2612_feedback_algorithm + offset, 5 << 3 | (channel + 2));
    // On the YM2612 the high part waits for the low part to be written, so it goes first.
    write(ym2612_frequency_high + offset, 0x22);
    write(ym2612_frequency_low + offset, 40 * channel);
}

void strike_notes()
{
    // The key register skips 3, as bit 2 selects the second bank.
    for (const int channel : {0, 1, 2, 4, 5, 6}) {
        // Keys go off first, since an operator that is already on would not start its envelope
        // again.
        write(ym2612_keys, channel);
        write(ym2612_keys, 0xF0 | channel);
    }
}

void ym2612_all_operators(benchmark::State& state)
{
    ym2612_init(1, 7670442, 44100, nullptr, nullptr);
    for (int channel = 0; channel < channels; ++channel)
        set_voice(channel);

    std::array<s16, frame_samples> left{};
    std::array<s16, frame_samples> right{};
    int frame = 0;
    for ([[maybe_unused]] auto run : state) {
        if (frame++ % frames_per_note == 0)
            strike_notes();
        ym2612_update(0, {left.data(), right.data()}, frame_samples);
    }
    ym2612_shutdown();

    // Items are samples: 600 frames give 441000.
    state.SetItemsProcessed(state.iterations() * frame_samples);
    state.counters["items"] = static_cast<double>(state.items_processed());
}

}  // namespace

BENCHMARK(ym2612_all_operators)->Iterations(600);
