#include "segacd/boot.h"

#include "common/settings.h"
#include "machine/battery_ram.h"
#include "machine/cartridge.h"
#include "machine/processors.h"
#include "machine/reset.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "segacd/disc.h"
#include "segacd/frame.h"
#include "segacd/maps.h"

#include <allegro.h>

namespace {

struct bios {
    const char* file;
    market region;
};
constexpr std::array<bios, 4> bioses{{
    {"scd_110.bin", market::usa},
    {"scd2_200.bin", market::usa},
    {"mcd_101.bin", market::japan},
    {"mcd2_200.bin", market::europe},
}};

// Shows what is wrong with the disc, and gives the alert's answer; nothing for a disc that is in order.
std::optional<int> refuse_disc()
{
    if (!cd_read_volume_name())
        return show_alert("Can't read the disc");
    if (!cd_volume_file_found())
        return show_alert("Can't find", cd_volume_file_path);
    return std::nullopt;
}

// The BIOS takes the cartridge's place and name, so that it never shares a file with it.
void start_bios(const rom_file& image)
{
    sram_save();
    scd_mode = true;
    machine_power_on_reset();
    machine_insert_and_reset(image);
    scd_setup_2m();
    machine_reset_68000(m68k_sub_context);
}

}  // namespace

int menu_boot_sega_cd()
{
    const bios& chosen = bioses[scd_bios_choice];
    console_region = market::usa;
    std::optional<std::vector<u8>> bytes = file_read(chosen.file, rom_image.size() + 1);
    if (!bytes)
        return show_alert(std::string("Can't find ") + chosen.file);
    if (bytes->size() > rom_image.size())
        return show_alert(std::string(chosen.file) + " is too large");
    console_region = chosen.region;

    if (cd_drive_present) {
        scd_boot_frames = 0;
        if (const std::optional<int> answer = refuse_disc()) {
            rom_loaded = scd_mode = false;
            return *answer;
        }
    } else {
        show_alert("No cd-rom drive found");
    }
    start_bios({chosen.file, std::move(*bytes)});
    return D_CLOSE;
}
