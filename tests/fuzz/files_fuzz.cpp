// The library's configuration file, a settings file, a cartridge of either format, its battery file and a state file,
// and the dumps of what they leave.
#include "frontend/views.h"
#include "fuzz/fuzz.h"
#include "machine/battery_ram.h"
#include "machine/dumps.h"
#include "machine/settings_file.h"
#include "platform/config_file.h"

namespace {

// The input's bytes go to the file's end, where a state has its registers.
void write_file(FuzzedDataProvider& input, const std::filesystem::path& name, std::size_t size)
{
    std::vector<u8> file(size, input.ConsumeIntegral<u8>());
    const std::vector<u8> bytes = input.ConsumeBytes<u8>(std::min<std::size_t>(size, input.ConsumeIntegral<u8>()));
    std::ranges::copy_backward(bytes, file.end());
    write_bytes(name, file);
}

}  // namespace

void fuzz(FuzzedDataProvider& input)
{
    const scratch_folder folder;
    write_file(input, "tovi.cfg", input.ConsumeIntegralInRange(0, 0x800));
    config_open();
    write_file(input, "tovi.ini", input.ConsumeIntegralInRange(0, 12));
    settings_open();
    settings_save();

    const u32 start = input.ConsumeIntegral<u32>() >> input.ConsumeIntegralInRange(0, 31);
    std::vector<u8> image = make_battery_image(start, start + input.ConsumeIntegral<s16>());
    const std::string name = input.PickValueInArray({"game.bin", "game.smd", "game.md", "bin"});
    if (name == "game.smd")
        image = interleave(image);
    image.resize(image.size() + input.ConsumeIntegralInRange(-0x202, 0x200), input.ConsumeIntegral<u8>());
    write_bytes(name, image);

    rom_path = name;
    write_file(input, rom_companion_path("tbr"), input.ConsumeIntegral<u16>());
    write_file(input, rom_companion_path("tsn"), 135757 + input.ConsumeIntegralInRange(-1, 1));
    const std::optional<rom_file> file = rom_read_file(name);
    if (!file)
        return;

    machine_power_on_with(*file);
    machine_warm_up();
    menu_restore_state();
    machine_run_frame();
    menu_view_rom_info();
    menu_save_state();
    sram_save();
    machine_dump_memories();
    config_save();
}
