/*
 * Writes the machine's memories to disk, one at a time or as a set. file_of pairs a fixed name
 * with a view of the live memory, and write hands that view to file_replace and reports a failure.
 */
#include "machine/dumps.h"

#include "common/byte_order.h"
#include "common/memories.h"
#include "machine/rom.h"
#include "platform/files.h"
#include "video/vdp_memories.h"

#include <algorithm>

namespace {

struct dump_file {
    const char* name;
    std::span<const u8> bytes;
};

// Most dumps leave out their memory's last byte, and what reads them expects those lengths.
std::span<const u8> but_last(std::span<const u8> memory)
{
    // The memory must not be empty, or the length would wrap round.
    return memory.first(memory.size() - 1);
}

dump_file file_of(dump which)
{
    // The rows stand in the order of the dump enumerators, which index them, so a new enumerator
    // needs its row at the same position. The rom's length is capped at the image's size, because
    // first() may not reach past the end of its span.
    const dump_file files[]{
        {"mainram.bin", work_ram},
        {"rom.bin", std::span(rom_image).first(std::min<std::size_t>(rom_size, rom_image.size()))},
        {"cram.bin", but_last(cram.first(vdp_small_memory_size))},
        {"vram.bin", vram},
        {"vsram.bin", but_last(vsram.first(vdp_small_memory_size))},
        {"z80.bin", but_last(z80_ram)},
        {"scdram.bin", but_last(scd_prg_ram)},
        {"wramb0.bin", but_last(scd_word_ram_1m_bank0)},
        {"wramb1.bin", but_last(scd_word_ram_1m_bank1)},
        {"wram2m.bin", but_last(scd_word_ram_2m)},
    };
    return files[static_cast<int>(which)];
}

bool write(const dump_file& file, std::span<const u8> tail = {})
{
    const bool written = file_replace(file.name, {file.bytes, tail});
    if (!written)
        file_report_failure();
    return written;
}

}  // namespace

bool machine_dump(dump which)
{
    return write(file_of(which));
}

void machine_dump_memories()
{
    // The set holds only the first 8 KB of the Z80's RAM, less a byte, but under the same name as
    // the single dump, so either replaces the other.
    const dump_file z80_window{file_of(dump::z80_ram).name, but_last(std::span(z80_ram).first(8 * kilobytes))};
    for (const dump_file& file : {file_of(dump::ram), file_of(dump::vram), file_of(dump::cram), file_of(dump::vsram),
                                  z80_window, file_of(dump::rom), file_of(dump::word_ram_bank0)}) {
        if (!write(file))
            return;
    }

    // Works on a copy, because the swap is done in place and rom_second_block has to stay as it
    // is. The swapped block follows bank 1 in that bank's file, then gets a file of its own.
    std::vector<u8> block(rom_second_block.begin(), rom_second_block.end());
    swap_word_bytes(block);
    if (write(file_of(dump::word_ram_bank1), but_last(block)))
        write({"scdrom.bin", but_last(block)});
}
