/*
 * Sends commands, data and register values through the VDP's ports and checks which bytes reach
 * VRAM, CRAM and VSRAM, and what the registers make of the plane sizes and table spans. The first
 * tests write words directly. The later ones fill the cartridge and work RAM with words that tell
 * their own address, so that a word found at the destination shows where a DMA transfer read it.
 */
#include "common/byte_order.h"
#include "cpu/m68k/m68k.h"
#include "video/fixture.h"

using testing::Each;
using testing::ElementsAre;

namespace {

// Copies the bytes, so later writes do not change the result. The range must lie inside the
// memory, as nothing here checks it.
std::vector<u8> bytes(std::span<const u8> memory, std::size_t start, std::size_t count)
{
    return {&memory[start], &memory[start] + count};
}

using vdp = video_test;

TEST_F(vdp, a_command_chooses_the_memory_and_the_address)
{
    write(to_vram, 0xC123, {0x1234, 0x5678});
    write(to_cram, 6, {0x0ABC});
    write(to_vsram, 2, {0x0155});
    EXPECT_THAT(bytes(vram, 0xC123, 4), ElementsAre(0x12, 0x34, 0x56, 0x78));
    EXPECT_THAT(bytes(cram, 6, 2), ElementsAre(0x0A, 0xBC));
    EXPECT_THAT(bytes(vsram, 2, 2), ElementsAre(0x01, 0x55));

    // Three codes of reads, and one that names no memory. The or below is zero only if none of the
    // memories took a byte.
    for (const u32 kind : {0x00000000U, 0x00000020U, 0x00000010U, 0x40000020U})
        write(kind, 0x100, {0xFFFF});
    EXPECT_EQ(vram[0x100] | cram[0x100] | vsram[0x100], 0) << "reads and undefined codes store nothing";
}

TEST_F(vdp, the_high_byte_alone_tells_the_second_word_from_the_first)
{
    control(0x4010);
    // A register write between the two words of a command must leave the first one waiting.
    set_register(vdp_auto_increment, 4);
    control(0x0000);
    data({0x1111, 0x2222});
    control(0x0000);  // meant as the first word of a read
    // Both words have a zero high byte and count as second words. The write code and the low bits
    // 0x10 remain from 0x4010, and this word adds bit 14, which makes the address 0x4010.
    control(0x0001);
    data({0x3333});
    EXPECT_THAT(bytes(vram, 0x10, 6), ElementsAre(0x11, 0x11, 0, 0, 0x22, 0x22));
    EXPECT_EQ(vram[0x4010], 0x33);
}

TEST_F(vdp, an_address_that_runs_too_far_starts_again_and_stays_inside_its_memory)
{
    set_register(vdp_auto_increment, 6);
    write(to_vram, 0xFFFF, {0x1234});
    EXPECT_THAT((std::array{vram[0xFFFF], vram[0]}), ElementsAre(0x12, 0x34));
    // 0xFFFF + 6 is past the end, and the address starts again at 0 instead of wrapping to 5.
    data({0x5678});
    EXPECT_THAT(bytes(vram, 0, 7), ElementsAre(0x56, 0x78, 0, 0, 0, 0, 0));

    write(to_cram, 388, {0x1234, 0x5678});
    write(to_cram, 0xFFF, {0xFFFF, 0x9ABC});
    EXPECT_EQ(cram[388], 0x12);
    EXPECT_THAT(bytes(cram, 0, 2), ElementsAre(0x9A, 0xBC));
}

TEST_F(vdp, a_plane_size_of_pattern_10_keeps_the_old_one)
{
    set_register(vdp_plane_size, 0x31);
    // Both halves of 0x22 hold the pattern 10, so neither the width of 64 nor the height of 128
    // from 0x31 may change.
    set_register(vdp_plane_size, 0x22);
    // The registers end at 23, so this one must not touch the sizes either.
    set_register(24, 0xFF);
    EXPECT_EQ(vdp_plane_width, 64);
    EXPECT_EQ(vdp_plane_height, 128);
}

TEST_F(vdp, a_name_table_ends_at_the_one_nearest_table_above_it)
{
    // In the second case the sprite table cuts plane A at 0xD000 - 0xC000 = 0x1000. In the third
    // the window table, 0x400 above plane B, cuts it at 0x400 + 52, just as B's uncut 4552 is 52
    // more than A's 4500. In the tie, two tables at 0xD000 leave plane A uncut.
    const struct {
        u16 a, b, sprites, window, hscroll;
        int a_span, b_span;
    } cases[]{
        {0xC000, 0xE000, 0xA800, 0x9800, 0x0000, 4500, 4552},
        {0xC000, 0xE000, 0xD000, 0xB000, 0xFC00, 0x1000, 4552},
        {0xC000, 0xE000, 0xE800, 0xE400, 0x0000, 4500, 0x400 + 52},
        {0xC000, 0x2000, 0xD000, 0xD000, 0x0000, 4500, 4552},    // a tie
        {0x0000, 0x2000, 0x4000, 0x6000, 0x8000, 0x2000, 4552},  // longer only up to the other plane
        {0x0000, 0x8000, 0x2000, 0x4000, 0x6000, 4500, 4552},
    };
    for (const auto& c : cases) {
        // A register holds only the upper bits of its table's address, so the addresses above must
        // be multiples of 0x400, of 0x2000 for plane B and of 0x200 for the sprites.
        set_register(vdp_plane_a_table, c.a >> 10);
        set_register(vdp_plane_b_table, c.b >> 13);
        set_register(vdp_sprite_table, c.sprites >> 9);
        set_register(vdp_window_table, c.window >> 10);
        set_register(vdp_hscroll_table, c.hscroll >> 10);
        EXPECT_EQ(vdp_plane_a_span, c.a_span) << &c - cases;
        EXPECT_EQ(vdp_plane_b_span, c.b_span) << &c - cases;
    }
}

// Each word of the cartridge's first and last 64 KB holds its own address, and each of work RAM the complement.
struct dma : video_test {
    dma()
    {
        for (u32 address = 0; address < 0x10000; address += 2) {
            store_host_word(&rom_image[address], address);
            store_host_word(&rom_image[0x3F0000 + address], address);
            store_host_word(&work_ram[address], ~address);
        }
    }

    // The length counts words, and the source goes out without its lowest bit: 0x001234 becomes
    // 0x1A, 0x09 and 0x00 in the three source registers. The mode shares the last register with
    // the source's top bits.
    static void start(u32 kind, u16 destination, u32 source, int length, int mode = 0)
    {
        const std::array<u32, 5> values{low_byte(length), high_byte(length), bits(source, 8, 1), bits(source, 16, 9),
                                        bits(source, 23, 17) | mode};
        for (int i = 0; i < 5; ++i)
            set_register(vdp_dma_length_low + i, values[i]);
        // The command must come last, since it sets the DMA off with whatever the registers hold.
        command(kind | with_dma, destination);
    }
};

TEST_F(dma, a_transfer_to_vram_takes_the_sources_that_it_knows)
{
    // For work RAM at 0x0010 the first word is the complement, 0xFFEF. In the case where VRAM
    // wraps, 0x1000 words are 0x2000 bytes: the first half fills 0xF000 to 0xFFFF, so address 0
    // receives the source word at 0x1000.
    const struct {
        const char* name;
        u32 source;
        u16 destination;
        int length;
        u16 probe, first, second;
    } cases[]{
        {"cartridge", 0x001234, 0x100, 2, 0x100, 0x1234, 0x1236},
        {"one word", 0x001234, 0x100, 1, 0x100, 0x1234, 0},
        {"no words", 0x001234, 0x100, 0, 0x100, 0, 0},
        {"work RAM", 0xFF0010, 0x100, 2, 0x100, 0xFFEF, 0xFFED},
        {"its mirror", 0xE00002, 0x100, 2, 0x100, 0xFFFD, 0xFFFB},
        {"not the mirror's first word", 0xE00000, 0x100, 2, 0x100, 0, 0},
        {"work RAM wraps", 0xFFFFFE, 0x100, 2, 0x100, 0x0001, 0xFFFF},
        {"the cartridge wraps", 0x3FFFFE, 0x100, 3, 0x102, 0x0000, 0x0002},
        {"VRAM wraps", 0x000000, 0xF000, 0x1000, 0, 0x1000, 0x1002},
        {"but not twice", 0x000000, 0x8000, 0xC000, 0x8002, 0, 0},
    };
    for (const auto& c : cases) {
        // Clears what the case before has left, so that a zero means that nothing arrived.
        vram.fill(0);
        start(to_vram, c.destination, c.source, c.length);
        EXPECT_EQ(vram_word(c.probe), c.first) << c.name;
        EXPECT_EQ(vram_word(c.probe + 2), c.second) << c.name;
    }
}

TEST_F(dma, a_transfer_to_cram_folds_its_destination_only_from_work_ram)
{
    start(to_cram, 0x90, 0x000E02, 1);
    // From work RAM 0x90 folds to 0x90 - 0x80 = 0x10, where the complement of 2, 0xFFFD, is found
    // below. The next transfer shows that 0x80 itself does not fold.
    start(to_cram, 0x90, 0xFF0002, 1);
    start(to_cram, 0x80, 0xFF0004, 0x1000);
    EXPECT_THAT(bytes(cram, 0x0E, 4), ElementsAre(0, 0, 0xFF, 0xFD));
    EXPECT_THAT(bytes(cram, 0x80, 2), ElementsAre(0xFF, 0xFB));
    start(to_cram, 0x90, 0x000E02, 1);
    EXPECT_THAT(bytes(cram, 0x90, 2), ElementsAre(0x0E, 0x02));
}

TEST_F(dma, a_fill_writes_zeros_and_the_data_port_goes_on_where_it_was)
{
    vram.fill(0xEE);
    command(to_vram, 0x20);
    set_register(vdp_auto_increment, 1);
    start(to_vram, 0x8000, 0, 4, 0x80);
    data({0x1234});
    // A length of 4 clears five bytes, 0x8000 to 0x8004. The word 0x1234 is no fill value but goes
    // to 0x20, the address set before the fill.
    EXPECT_THAT(bytes(vram, 0x7FFF, 7), ElementsAre(0xEE, 0, 0, 0, 0, 0, 0xEE));
    EXPECT_EQ(vram_word(0x20), 0x1234);
}

TEST_F(dma, only_a_flood_that_would_hang_the_frame_is_dropped)
{
    const auto fills_done_of = [](int count) {
        int done = 0;
        while (count-- > 0) {
            // A fill that runs clears this byte, and one that is dropped leaves the 1.
            vram[0] = 1;
            start(to_vram, 0, 0, 0xFFFF, 0x80);
            done += vram[0] == 0 ? 1 : 0;
        }
        return done;
    };
    // Moves the clock on by more than a frame, so that fills made before do not count against the
    // 64.
    m68k_current_context.cycle_total += 1'000'000;
    EXPECT_EQ(fills_done_of(100), 64);
    m68k_current_context.cycle_total += 156024;  // one frame
    EXPECT_EQ(fills_done_of(10), 10);
}

TEST_F(dma, a_transfer_under_the_code_of_a_read_writes_nothing)
{
    for (const u32 read : {0x00000000U, 0x00000010U, 0x00000020U})
        start(read, 0, 0x001000, 8);
    EXPECT_THAT(bytes(vram, 0, 16), Each(0));
    EXPECT_THAT(bytes(cram, 0, 16), Each(0));
    EXPECT_THAT(bytes(vsram, 0, 16), Each(0));
}

TEST_F(dma, a_copy_and_a_transfer_to_vsram_do_nothing)
{
    // The source words are 0xFFFF, 0xFFFD and so on, so any that arrived would show among the
    // zeros.
    start(to_vsram, 0, 0xFF0000, 8);
    start(to_vram, 0, 0x001000, 8, 0xC0);
    EXPECT_THAT(bytes(vsram, 0, 16), Each(0));
    EXPECT_THAT(bytes(vram, 0, 16), Each(0));
}

}  // namespace
