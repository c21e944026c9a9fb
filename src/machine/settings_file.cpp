/*
 * Keeps the controller settings in a small binary file that is an image of settings_record.
 * Changing the record's fields or their order changes the file's format.
 */
#include "machine/settings_file.h"

#include "common/settings.h"
#include "platform/files.h"

#include <algorithm>

namespace {

constexpr const char* settings_path = "tovi.ini";

// Packed, the record has 10 bytes; padding would move the joystick fields.
struct [[gnu::packed]] settings_record {
    u8 pad1_type;
    u8 pad2_type;
    u32 pad1_joystick;
    u32 pad2_joystick;
};

settings_record current_settings()
{
    return {pad1_type, pad2_type, pad1_joystick, pad2_joystick};
}

u8 known_type(u8 type)
{
    return type < controller_type_count ? type : 0;
}

// A short file fills the fields as far as it goes.
void adopt(std::span<const u8> bytes)
{
    // Starting from the current settings lets missing bytes keep their values: a file of 6 bytes
    // leaves pad2_joystick alone. The copy is unchecked and relies on settings_open limiting the
    // read.
    settings_record record = current_settings();
    std::ranges::copy(bytes, reinterpret_cast<u8*>(&record));
    pad1_type = known_type(record.pad1_type);
    pad2_type = known_type(record.pad2_type);
    pad1_joystick = record.pad1_joystick;
    pad2_joystick = record.pad2_joystick;
}

}  // namespace

bool settings_open()
{
    if (const auto bytes = file_read(settings_path, sizeof(settings_record)))
        adopt(*bytes);
    return file_can_replace(settings_path);
}

void settings_save()
{
    const settings_record record = current_settings();
    if (!file_replace(settings_path, {std::span(reinterpret_cast<const u8*>(&record), sizeof record)}))
        file_report_failure();
}
