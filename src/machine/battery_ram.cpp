#include "machine/battery_ram.h"

#include "common/byte_order.h"
#include "common/memories.h"
#include "machine/rom.h"
#include "platform/dialogs.h"
#include "platform/files.h"

#include <algorithm>
#include <mutex>

namespace {

// In the header: the letters "RA", of which only the second is looked at, and the range.
constexpr u32 header_mark = 0x1B1;
constexpr u32 header_start = 0x1B4;
constexpr u32 header_end = 0x1B8;

bool sram_present;
u32 sram_start;
u32 sram_end;
std::filesystem::path sram_path;
bool file_is_unread;  // there is a save that could not be read, and it must not be lost
constexpr const char* unread_cause = "could not be read at start, and is left as it is";

// The exit that the X library takes when the display goes away runs on a thread of its own, while the main thread may
// be in the middle of an instruction that writes battery RAM. That exit writes a copy that the main thread takes
// between frames. The lock also keeps the two threads' writes of the file apart.
std::mutex copy_lock;
std::vector<u8> copy;
std::filesystem::path copy_path;  // empty when there is nothing to write
bool copy_is_unread;

// The file holds the image from the start to just before the end. Since a word's bytes change places, that can miss
// bytes that the program uses in the range's first and last word; these follow.
std::array<std::span<u8>, 3> file_pieces()
{
    const auto piece = [](u32 first, std::size_t end) { return std::span(rom_image).subspan(first, end - first); };
    return {piece(sram_start, sram_end), piece(sram_start & ~1U, sram_start),
            piece(sram_end, std::min<std::size_t>((sram_end | 1) + 1, rom_image.size()))};
}

std::size_t file_size()
{
    std::size_t size = 0;
    for (const std::span<u8> piece : file_pieces())
        size += piece.size();
    return size;
}

// A short file fills the pieces as far as it goes.
void fill_pieces(std::span<const u8> bytes)
{
    for (const std::span<u8> piece : file_pieces()) {
        const std::size_t count = std::min(piece.size(), bytes.size());
        std::copy_n(bytes.begin(), count, piece.begin());
        bytes = bytes.subspan(count);
    }
}

// Under the lock.
void refresh_copy()
{
    auto place = copy.begin();
    for (const std::span<u8> piece : file_pieces())
        place = std::ranges::copy(piece, place).out;
}

}  // namespace

void sram_load()
{
    sram_forget();
    sram_start = load_host_long(&rom_image[header_start]);
    sram_end = load_host_long(&rom_image[header_end]);
    const bool inside_image = sram_start <= sram_end && sram_start < rom_image.size() && sram_end <= rom_image.size();
    if (rom_image[host_byte_offset(header_mark)] != 'A' || !inside_image)
        return;

    sram_path = rom_companion_path("tbr");
    const auto bytes = file_read(sram_path, rom_image.size());
    std::error_code error;
    file_is_unread = !bytes && std::filesystem::exists(sram_path, error);
    if (bytes)
        fill_pieces(*bytes);
    else
        file_report_failure();
    sram_present = true;

    const std::lock_guard lock(copy_lock);
    copy.resize(file_size());
    copy_path = sram_path;
    copy_is_unread = file_is_unread;
    refresh_copy();
}

void sram_save()
{
    if (!sram_present)
        return;
    std::unique_lock lock(copy_lock);
    const auto [range, before, behind] = file_pieces();
    bool saved = false;
    if (file_is_unread)
        file_refuse(sram_path, unread_cause);
    else
        saved = file_replace(sram_path, {range, before, behind});
    lock.unlock();  // the alert needs the X library, which the other thread may hold
    if (!saved)
        show_alert("Can't save sram file");
}

void sram_take_copy()
{
    if (!sram_present)
        return;
    const std::lock_guard lock(copy_lock);
    refresh_copy();
}

bool sram_write_copy()
{
    const std::lock_guard lock(copy_lock);
    if (copy_path.empty())
        return true;
    if (copy_is_unread) {
        file_refuse(copy_path, unread_cause);
        return false;
    }
    return file_replace(copy_path, {copy});
}

void sram_forget()
{
    sram_present = false;
    const std::lock_guard lock(copy_lock);
    copy_path.clear();
}
