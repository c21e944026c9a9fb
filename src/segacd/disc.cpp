/*
 * Reads the disc sector by sector into one shared buffer, and loads the sub 68000's program
 * through it. Sectors below 16 are cut from a cached side file and the others come from the drive.
 * The volume's name has to be read first, as it gives the side file its path. A read overwrites
 * the buffer, so what is needed from one sector must be taken out before the next.
 */
#include "segacd/disc.h"

#include "common/byte_order.h"
#include "common/memories.h"
#include "platform/dialogs.h"
#include "platform/files.h"

#include <algorithm>
#include <filesystem>
#include <optional>

namespace {

constexpr s32 volume_sector = 16;  // the first behind the side file
constexpr std::size_t volume_name_offset = 40;
constexpr std::size_t volume_name_length = 8;

constexpr std::size_t program_start = 0x6000;  // in program RAM

// What tells that a file has been written since it was read.
struct file_stamp {
    std::filesystem::file_time_type written;
    std::uintmax_t size;

    bool operator==(const file_stamp&) const = default;
};

// The side file as it was last read. A sector is taken from here as long as the file stands as it was then.
struct side_file {
    std::string name;
    file_stamp stamp;
    std::vector<u8> bytes;
};
std::optional<side_file> side_copy;

std::optional<file_stamp> stamp_of(const std::string& name)
{
    std::error_code size_error;
    std::error_code time_error;
    const std::uintmax_t size = std::filesystem::file_size(name, size_error);
    const std::filesystem::file_time_type written = std::filesystem::last_write_time(name, time_error);
    if (size_error || time_error)
        return std::nullopt;
    return file_stamp{written, size};
}

// The name comes from the disc, and must not lead out of the working directory. A file that is gone is not read
// from the copy either.
const std::vector<u8>* read_volume_file(bool afresh)
{
    if (cd_volume_file_path.find_first_of("/\\") != std::string::npos)
        return nullptr;
    const std::optional<file_stamp> stamp = stamp_of(cd_volume_file_path);
    if (!stamp)
        return nullptr;
    // The stamp was taken before the file is read, so a change made during the reading can still
    // show as a different stamp next time, and the file is then read again.
    if (afresh || !side_copy || side_copy->name != cd_volume_file_path || side_copy->stamp != *stamp) {
        // Dropped first, so that a failed read leaves no old copy to serve sectors from.
        side_copy.reset();
        std::optional<std::vector<u8>> bytes = file_read(cd_volume_file_path, volume_sector * cd_sector_size);
        if (!bytes)
            return nullptr;
        side_copy = side_file{cd_volume_file_path, *stamp, std::move(*bytes)};
    }
    return &side_copy->bytes;
}

bool read_side_sector(s32 sector)
{
    const std::vector<u8>* const file = read_volume_file(false);
    // A sector that the file holds only in part is refused: sector 2 needs three whole sectors of
    // bytes.
    if (sector < 0 || file == nullptr || file->size() < (sector + 1) * cd_sector_size)
        return false;
    std::copy_n(&(*file)[sector * cd_sector_size], cd_sector_size, cd_sector_buffer.begin());
    return true;
}

u16 sector_word(std::size_t offset)
{
    return load_console_word(&cd_sector_buffer[offset]);
}

u32 sector_long(std::size_t offset)
{
    return load_console_long(&cd_sector_buffer[offset]);
}

void read_module_header()
{
    scd_module_header = {.name = {},
                         .version = sector_word(12),
                         .type = sector_word(14),
                         .pointer = sector_long(16),
                         .module_size = sector_long(20),
                         .start_address = sector_long(24),
                         .work_ram_size = sector_long(28),
                         .usercall = {sector_word(32), sector_word(34), sector_word(36), sector_word(38)}};
    std::copy_n(cd_sector_buffer.begin(), scd_module_header.name.size(), scd_module_header.name.begin());
}

}  // namespace

bool cd_read_sector(s32 sector)
{
    cd_sector_buffer.fill(0);
    const bool read = sector < volume_sector ? read_side_sector(sector) : cdk_read_sector(sector, cd_sector_buffer);
    cd_status = read ? 1 : 0;
    return read;
}

bool cd_read_volume_name()
{
    if (!cd_read_sector(volume_sector))
        return false;
    const u8* const name = &cd_sector_buffer[volume_name_offset];
    // All eight bytes are used, padding too: DISC and four blanks give a path with the blanks
    // before .tck.
    cd_volume_file_path = std::string(name, name + volume_name_length) + ".tck";
    return true;
}

bool cd_volume_file_found()
{
    return read_volume_file(true) != nullptr;
}

void scd_load_disc_program()
{
    // Set before anything can fail, so that scd_run_pass does not try again on each later pass.
    scd_program_loaded = true;
    if (!cd_read_sector(0))
        return;
    scd_program_disc_address = sector_long(0x40);
    scd_program_size = sector_long(0x44);
    if (scd_program_size > scd_prg_ram.size() - program_start) {
        show_alert("The disc's program is too large");
        return;
    }

    // Whole sectors, and at least one.
    const s32 first_sector = scd_program_disc_address / cd_sector_size;
    // A size of one sector and a byte loads two sectors, and a size of 0 loads one.
    for (std::size_t loaded = 0; loaded == 0 || loaded < scd_program_size; loaded += cd_sector_size) {
        if (!cd_read_sector(first_sector + loaded / cd_sector_size))
            return;
        // Program RAM is kept in the host's order of bytes within a word, the disc in the
        // console's.
        swap_word_bytes(cd_sector_buffer);
        std::ranges::copy(cd_sector_buffer, &scd_prg_ram[program_start + loaded]);
    }
    // The loop left the buffer with the last sector in it, its bytes swapped, so the first one is
    // read again for the header.
    if (cd_read_sector(first_sector))
        read_module_header();
}
