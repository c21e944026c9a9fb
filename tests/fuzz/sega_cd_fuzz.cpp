// A disc with its side file, and a BIOS whose image the sub 68000 runs too.
#include "frontend/sega_cd_view.h"
#include "fuzz/fuzz.h"
#include "segacd/boot.h"
#include "support/disc_image.h"

namespace {

void insert_disc(FuzzedDataProvider& input)
{
    std::vector<u8> data(input.ConsumeIntegralInRange(16, 20) * cd_sector_size, input.ConsumeIntegral<u8>());
    // With exactly 16 sectors there is no sector 16 to hold the volume name, and writing one would
    // pass the end of the data.
    const bool named = data.size() > 16 * cd_sector_size;
    // A name left alone is AAAAAAAA, which is also what the side file below is called.
    for (int i = 0; i < 8 && named; ++i)
        data[16 * cd_sector_size + 40 + i] = input.ConsumeBool() ? input.ConsumeIntegral<u8>() : 'A';
    // The random shift varies the magnitude: a shift by 24 leaves a value from 0 to 255.
    for (const u32 field : {0x40, 0x44})
        put_long(data, field, input.ConsumeIntegral<u32>() >> input.ConsumeIntegralInRange(0, 31));

    setenv("TOVI_CDROM", write_disc_image(data, {audio_track(1176)}).c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    cd_drive_present = cdk_open();
    write_bytes("AAAAAAAA.tck", std::span(data).first(16 * cd_sector_size - input.ConsumeIntegralInRange(0, 0x8000)));
}

}  // namespace

void fuzz(FuzzedDataProvider& input)
{
    const scratch_folder folder;
    insert_disc(input);
    scd_sub_bus_request = input.ConsumeBool();
    // consume_image takes all that remains of the input, so the other choices have to be drawn
    // before it.
    write_bytes("scd2_200.bin", consume_image(input));
    menu_boot_sega_cd();

    std::copy_n(rom_image.begin(), 0x1000, scd_prg_ram.begin());
    for (int frame = 0; frame < 3; ++frame)
        scd_run_frame();
    scd_load_disc_program();
    menu_view_sega_cd_info();
}
