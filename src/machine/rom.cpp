/*
 * Reads a cartridge file, checks its size and lays it out in rom_image, with the bytes of each
 * word swapped for the host. Reading and installing are separate, so a refused file leaves the
 * current image alone. rom_install also sets rom_path, from which the names of companion files are
 * made, and the header texts can be read only after it.
 */
#include "machine/rom.h"

#include "common/byte_order.h"
#include "platform/files.h"

#include <algorithm>
#include <cstdio>
#include <strings.h>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t interleaved_header_size = 512;
constexpr std::size_t interleaved_block_size = 16 * kilobytes;

constexpr std::size_t mark_length = 3;

bool mark_at(const std::string& name, std::size_t position, const char* mark)
{
    // The comparison stops at the name's terminating zero, so a position in the last two
    // characters is fine.
    return strncasecmp(&name[position], mark, mark_length) == 0;
}

// The name alone tells the format; nothing in the file is examined.
bool is_interleaved(const fs::path& path)
{
    const std::string name = path.filename();
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (mark_at(name, i, "smd"))
            return true;
    }
    return false;
}

std::size_t header_size(bool interleaved)
{
    return interleaved ? interleaved_header_size : 0;
}

// A block holds its odd bytes first, then its even ones.
void rom_deinterleave(std::span<u8> image)
{
    // Whole blocks are copied, so the image must be a multiple of 16 KB long. In the first block,
    // byte 8192 goes to offset 0 and byte 0 to offset 1.
    constexpr std::size_t half = interleaved_block_size / 2;
    std::array<u8, interleaved_block_size> block;
    for (std::size_t start = 0; start < image.size(); start += block.size()) {
        std::copy_n(&image[start], block.size(), block.begin());
        for (std::size_t i = 0; i < half; ++i) {
            image[start + 2 * i] = block[half + i];
            image[start + 2 * i + 1] = block[i];
        }
    }
}

std::string header_text(u32 address, u32 length)
{
    std::string text;
    for (u32 i = address; i < address + length && rom_image[host_byte_offset(i)] != 0; ++i)
        text += static_cast<char>(rom_image[host_byte_offset(i)]);
    return text;
}

}  // namespace

std::optional<rom_file> rom_read_file(const fs::path& path)
{
    const bool interleaved = is_interleaved(path);
    // Asking for one byte more than fits is what lets a file that is too large be told from one
    // that just fits.
    const std::size_t largest = header_size(interleaved) + rom_image.size();
    std::optional<std::vector<u8>> bytes = file_read(path, largest + 1);

    if (!bytes)
        file_report_failure();
    else if (bytes->size() <= header_size(interleaved))
        std::puts("the cartridge file is empty.");
    else if (bytes->size() > largest)
        std::puts("the cartridge file is too large.");
    else
        return rom_file{path, std::move(*bytes), interleaved};
    return std::nullopt;
}

void rom_install(const rom_file& file)
{
    rom_path = file.path;
    file_keep(kept_file::cartridge, rom_path);
    file_sweep_drafts(rom_path.parent_path());
    rom_size = file.bytes.size();
    rom_loaded = true;

    // The header is cut off unchecked; rom_read_file has already refused a file that is no longer
    // than its header.
    const auto image = std::span(file.bytes).subspan(header_size(file.rom_interleaved));
    std::fill(std::ranges::copy(image, rom_image.begin()).out, rom_image.end(), 0);

    // What lies behind the last block that the file has begun is zero in any order.
    const std::size_t blocks = (image.size() + interleaved_block_size - 1) / interleaved_block_size;
    // Rounded up to whole blocks: an image of 20000 bytes gives 2 blocks, or 32768 bytes.
    const auto filled = std::span(rom_image).first(blocks * interleaved_block_size);
    if (file.rom_interleaved)
        rom_deinterleave(filled);
    // This has to follow the deinterleaving, which works on bytes in cartridge order.
    swap_word_bytes(filled);
}

void rom_load_second_block()
{
    constexpr const char* bios_file = "scd_100.bin";
    const auto bytes = file_read(bios_file, rom_second_block.size() - 1);
    if (!bytes) {
        file_report_failure();
        return;
    }
    file_keep(kept_file::bios, bios_file);
    swap_word_bytes(rom_second_block);  // so that what a short file leaves comes out as it was
    std::ranges::copy(*bytes, rom_second_block.begin());
    swap_word_bytes(rom_second_block);
}

// Every mark in the name is replaced, not just the extension: for "tsn", "robin.bin" becomes
// "rotsn.tsn". A name without a mark, such as "game.gen", becomes "game.gen.tsn".
fs::path rom_companion_path(std::string_view kind)
{
    std::string name = rom_path.filename();
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (mark_at(name, i, "smd") || mark_at(name, i, "bin"))
            name.replace(i, mark_length, kind);
    }
    // It must never be the cartridge's own name.
    if (name == rom_path.filename())
        name.append(".").append(kind);
    return rom_path.parent_path() / name;
}

void rom_info_fill()
{
    rom_info = {header_text(0x110, 16), header_text(0x120, 22), header_text(0x150, 22)};
}
