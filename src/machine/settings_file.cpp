#include "machine/settings_file.h"

#include "common/settings.h"
#include "platform/files.h"

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr const char* settings_path = "tovi.ini";

struct [[gnu::packed]] settings_record {
    u8 pad1_type;
    u8 pad2_type;
    u32 pad1_joystick;
    u32 pad2_joystick;
};

int settings_file = -1;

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
    settings_file = open(settings_path, O_WRONLY | O_CREAT | O_NONBLOCK, 0666);
    return settings_file >= 0;
}

void settings_save()
{
    const settings_record record = current_settings();
    if (write(settings_file, &record, sizeof record) != sizeof record || ftruncate(settings_file, sizeof record) != 0)
        file_report_failure();
    close(settings_file);
    settings_file = -1;
}
