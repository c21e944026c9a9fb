// An image, run for some frames and drawn by each renderer.
#include "fuzz/fuzz.h"

void fuzz(FuzzedDataProvider& input)
{
    hint_enabled = input.ConsumeBool();
    machine_power_on_with({"game.bin", consume_image(input)});
    machine_warm_up();
    machine_run_frame();
    draw_with_each_renderer();
    machine_run_frame();
}
