/*
 * Saves and restores the machine as a file of fixed size. Both directions walk the same list of
 * pieces in for_each_piece, so a change to that list or to a piece's size changes the format for
 * both. Saving assembles the file in state_buffer, which must have been allocated first; restoring
 * reads into a vector of its own.
 */
#include "machine/save_state.h"

#include "common/heap_block.h"
#include "common/memories.h"
#include "machine/processors.h"
#include "machine/rom.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "video/vdp_memories.h"

#include <algorithm>
#include <allegro.h>
#include <cstdio>

namespace {

// The layout of the file. Older files end work RAM one byte early; the mark tells that the last byte is there.
constexpr std::size_t z80_ram_saved = 4 * kilobytes;
// The first byte behind work RAM, so the byte before it is the last of work RAM.
constexpr std::size_t mark_offset = 0x21100;
constexpr std::array<u8, 4> whole_ram_mark{'T', 'O', 'V', 'I'};
constexpr std::size_t registers_offset = 0x211FE;
constexpr std::size_t state_file_size = 135757;

std::span<u8> state_buffer;

// A writable view of the field itself, in the host's byte order. The field's size is its size in
// the file.
template <typename Field>
std::span<u8> bytes_of(Field& field)
{
    return {reinterpret_cast<u8*>(&field), sizeof field};
}

// Calls back with each piece of the machine and its offset in the file.
void for_each_piece(auto visit)
{
    const auto lay_out = [visit](std::size_t offset, std::initializer_list<std::span<u8>> pieces) {
        for (const std::span<u8> piece : pieces) {
            visit(piece, offset);
            offset += piece.size();
        }
    };
    m68k_context& cpu = m68k_main_context;
    lay_out(0, {vram, std::span(z80_ram).first(z80_ram_saved), cram.first(vdp_small_memory_size),
                vsram.first(vdp_small_memory_size), work_ram});
    lay_out(registers_offset, {bytes_of(cpu.registers), bytes_of(cpu.other_sp), bytes_of(cpu.pc),
                               bytes_of(cpu.cycle_total), bytes_of(cpu.sr), bytes_of(cpu.stopped)});
}

std::filesystem::path state_path()
{
    return rom_companion_path("tsn");
}

}  // namespace

bool state_allocate_buffer()
{
    state_buffer = allocate_block(state_file_size);
    return !state_buffer.empty();
}

void state_free_buffer()
{
    free_block(state_buffer);
}

int menu_save_state()
{
    const auto store = [](std::span<const u8> piece, std::size_t offset) {
        std::ranges::copy(piece, &state_buffer[offset]);
    };
    for_each_piece(store);
    store(whole_ram_mark, mark_offset);

    if (rom_path.empty() || !file_replace(state_path(), {state_buffer}))
        return show_alert("Cant open file");
    return D_CLOSE;
}

int menu_restore_state()
{
    std::vector<u8> file;
    if (!rom_path.empty())
        file = file_read(state_path(), state_file_size).value_or(file);
    // A short file is turned away before any piece is copied, so the machine runs on unchanged.
    if (file.size() < state_file_size) {
        show_alert("Can't open file");
        std::fputs("can't open file.\n", stdout);
        return D_CLOSE;
    }

    // Without the mark the file has no valid last byte of work RAM. It is given the present one,
    // so that the copy below leaves that byte as it is.
    if (!std::equal(whole_ram_mark.begin(), whole_ram_mark.end(), &file[mark_offset]))
        file[mark_offset - 1] = work_ram.back();
    for_each_piece(
        [&](std::span<u8> piece, std::size_t offset) { std::copy_n(&file[offset], piece.size(), piece.begin()); });
    // The pieces went into m68k_main_context only; this makes the processor take them up.
    m68k_set_context(m68k_main_context);
    return D_CLOSE;
}
