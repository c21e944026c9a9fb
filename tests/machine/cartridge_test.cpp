/*
 * Checks what loading a cartridge, dumping the memories and saving the settings do, using real
 * files in the working folder. Where memory matters, a test pokes a mark into the emulated
 * machine, acts, then peeks to see whether the mark stayed or went; written files are read back
 * and compared. The machine is global state, such as rom_path, vram and the pad fields, so a test
 * sets what it later compares. The names cartridge, dumps and settings stand for one fixture,
 * machine_test, and only sort the tests into suites.
 */
#include "machine/dumps.h"
#include "machine/settings_file.h"
#include "support/machine_test.h"

#include <numeric>

namespace fs = std::filesystem;
using testing::ElementsAre;

namespace {

using cartridge = machine_test;

// The file's own name decides, not its folder: smd marks it as interleaved in either case, even
// before a further extension. rom_size is then 0x8200, the image's 0x8000 bytes and a 512-byte
// header, which is counted though the data still starts at address 0.
TEST_F(cartridge, the_files_own_name_tells_its_format)
{
    std::vector<u8> image = make_image();
    // The image's last long, so it reads back right only if the data is put in order to its very
    // end.
    put_long(image, 0x7FFC, 0x12345678);
    const std::string long_name(120, 'x');
    fs::create_directory("smd");
    const std::pair<std::string, bool> cases[]{
        {"game.bin", false},       {"game.md", false},         {"smd/game.bin", false},     {"game.sMd", true},
        {"game.smd.backup", true}, {long_name + ".SMD", true}, {long_name + ".bin", false},
    };
    for (const auto& [name, interleaved] : cases) {
        ASSERT_TRUE(load(name, interleaved ? interleave(image) : image)) << name;
        EXPECT_EQ(m68k_main_context.pc, 0x200U) << name;
        EXPECT_EQ(peek(a_long, 0x7FFC), 0x12345678U) << name;
        EXPECT_EQ(rom_size, interleaved ? 0x8200U : 0x8000U) << name;
    }
}

// In Robin.bin both bins are replaced, giving Ro, tbr and .tbr, while folders keep theirs. With
// nothing to replace, as in game.md or game.tbr, the ending is appended, so the result still
// differs from the cartridge's path.
TEST_F(cartridge, companion_files_lie_beside_it_and_never_take_its_name)
{
    const std::pair<const char*, const char*> cases[]{
        {"roms/game.SMD", "roms/game.tbr"}, {"/bin/smd/game.bin", "/bin/smd/game.tbr"},
        {"Robin.bin", "Rotbr.tbr"},         {"bin/game.md", "bin/game.md.tbr"},
        {"game.tbr", "game.tbr.tbr"},
    };
    for (const auto& [path, companion] : cases) {
        rom_path = path;
        EXPECT_EQ(rom_companion_path("tbr"), companion);
    }
}

TEST_F(cartridge, a_file_that_is_refused_changes_nothing)
{
    poke(a_word, 0xFF0000, 0x1234);
    fs::create_directory("folder.bin");
    write_bytes("empty.bin", {});
    write_bytes("header.smd", std::vector<u8>(512));
    write_bytes("large.bin", std::vector<u8>(0x400001));
    const std::pair<const char*, const char*> cases[]{
        {"missing.bin", "cannot open file.\n"},
        {"folder.bin", "cannot open file.\n"},
        {"empty.bin", "the cartridge file is empty.\n"},
        {"header.smd", "the cartridge file is empty.\n"},
        {"large.bin", "the cartridge file is too large.\n"},
    };
    for (const auto& refused : cases)
        EXPECT_EQ(printed_by([&] { EXPECT_FALSE(load(refused.first)); }), refused.second);
    EXPECT_EQ(peek(a_word, 0xFF0000), 0x1234U);
    EXPECT_EQ(rom_path, "game.bin");

    // The limit of 0x400000 bytes is for the data without its 512-byte header: 0x400200 passes
    // here, while the headerless 0x400001 above does not.
    EXPECT_TRUE(load("full.smd", std::vector<u8>(0x400200, 0x77)));
    EXPECT_EQ(peek(a_word, 0x3FFFFE), 0x7777U);
}

TEST_F(cartridge, a_load_leaves_nothing_of_the_game_before)
{
    // 0x300000 lies far behind the 0x8000-byte image, so what a longer game left there would show.
    for (const u32 address : {0x300000, 0xFF0000, 0xA00100, 0xA11100})
        poke(a_word, address, address == 0xA11100 ? 0 : 0x1234);
    vram[5] = cram[5] = vsram[5] = 1;
    scd_mode = true;
    ASSERT_TRUE(load("next.bin", make_image()));

    for (const u32 address : {0x300000, 0xFF0000, 0xA00100, 0xA11100})
        EXPECT_EQ(peek(a_word, address), 0U) << std::hex << address;
    EXPECT_EQ(vram[5] | cram[5] | vsram[5], 0);
    // 0x76 is the Z80's HALT, here at its reset address 0 and at 0x38, where interrupt mode 1
    // jumps.
    EXPECT_THAT((std::array{z80_ram[0], z80_ram[0x38]}), ElementsAre(0x76, 0x76));
    EXPECT_FALSE(scd_mode);
}

TEST_F(cartridge, the_headers_texts_are_read_in_their_order)
{
    std::vector<u8> image = make_image();
    // Writes 'A' to 'p'. The first text takes 16 letters, the second 22 from 0x120 on, and 'g' to
    // 'p' show up in none.
    std::iota(&image[0x110], &image[0x140], 'A');
    std::iota(&image[0x150], &image[0x153], 'x');
    load("game.bin", image);
    rom_info_fill();
    EXPECT_THAT(rom_info, ElementsAre("ABCDEFGHIJKLMNOP", "QRSTUVWXYZ[\\]^_`abcdef", "xyz"));
}

TEST_F(cartridge, the_second_block_is_loaded_from_its_file)
{
    poke(a_long, 0x20000, 0x12345678);
    EXPECT_EQ(printed_by(rom_load_second_block), "cannot open file.\n");
    EXPECT_EQ(peek(a_long, 0x20000), 0x12345678U);
    // A short file is no error: its two bytes replace the upper half and 5678 stays.
    write_bytes("scd_100.bin", std::vector<u8>{0xAB, 0xCD});
    rom_load_second_block();
    EXPECT_EQ(peek(a_long, 0x20000), 0xABCD5678U);
}

using dumps = machine_test;

TEST_F(dumps, all_are_written_with_their_lengths_and_the_cartridge_stays_as_it_is)
{
    load("full.smd", std::vector<u8>(0x400200));
    poke(a_word, 0x20000, 0x1234);
    machine_dump_memories();

    const std::pair<const char*, std::size_t> lengths[]{
        {"mainram.bin", 65536}, {"vram.bin", 65536},    {"cram.bin", 127},
        {"vsram.bin", 127},     {"z80.bin", 8191},      {"rom.bin", 0x400000},
        {"wramb0.bin", 131071}, {"wramb1.bin", 262142}, {"scdrom.bin", 131071},
    };
    // Stops the test on a wrong length, as the subscripts below need files that long.
    for (const auto& [name, length] : lengths)
        ASSERT_EQ(read_bytes(name).size(), length) << name;
    // The word 0x1234 has its low byte first in rom.bin, but its high byte first in scdrom.bin,
    // which starts at address 0x20000.
    EXPECT_EQ(read_bytes("rom.bin")[0x20000], 0x34);
    EXPECT_EQ(read_bytes("scdrom.bin")[0], 0x12);
    EXPECT_EQ(read_bytes("wramb1.bin")[131071], 0x12);
    EXPECT_EQ(peek(a_word, 0x20000), 0x1234U);
}

TEST_F(dumps, the_first_that_fails_ends_them)
{
    fs::create_symlink("/dev/full", "cram.bin");
    EXPECT_EQ(printed_by(machine_dump_memories), "cannot open file.\n");
    EXPECT_TRUE(fs::exists("vram.bin") && !fs::exists("vsram.bin"));
}

TEST_F(dumps, none_overwrites_the_cartridge)
{
    // The absolute path differs from the dump's plain rom.bin, so the file must be recognised, not
    // its spelling.
    load(fs::absolute("rom.bin"), make_image());
    EXPECT_EQ(printed_by(machine_dump_memories), "cannot open file.\n");
    EXPECT_EQ(read_bytes("rom.bin"), make_image());
}

using settings = machine_test;

TEST_F(settings, a_file_fills_the_fields_as_far_as_it_goes_and_is_written_back_whole)
{
    const std::pair<std::vector<u8>, std::vector<u8>> cases[]{
        {{}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {{11, 12, 1}, {11, 0, 1, 0, 0, 0, 0, 0, 0, 0}},
        {{3, 4, 0, 0, 0, 0, 1, 0, 0, 7, 9, 9}, {3, 4, 0, 0, 0, 0, 1, 0, 0, 7}},
    };
    for (const auto& [before, after] : cases) {
        // A short file leaves the later fields as they were, so without this a row would see the
        // values of the one before.
        pad1_type = pad2_type = pad1_joystick = pad2_joystick = 0;
        write_bytes("tovi.ini", before);
        ASSERT_TRUE(settings_open());
        EXPECT_EQ(read_bytes("tovi.ini"), before);
        settings_save();
        EXPECT_EQ(read_bytes("tovi.ini"), after);
    }
    // The last four bytes, 1, 0, 0, 7, are read low byte first.
    EXPECT_EQ(pad2_joystick, 0x07000001U);
}

}  // namespace
