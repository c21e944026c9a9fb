/*
 * Boots an emulated Sega CD from a small test BIOS while a cartridge is running, and checks what
 * the boot leaves in memory, logs, sound and picture. The fixture puts the BIOS and the cartridge
 * in place, and insert_disc writes a disc image with its side file and opens the drive on it.
 * Since the discs' bytes tell their own sector numbers, the sub 68000's memory shows which sectors
 * the loader took and from where. The Sega CD's state is global, so the fixture clears it both
 * before and after a test.
 */
#include "common/byte_order.h"
#include "common/log.h"
#include "frontend/sega_cd_view.h"
#include "machine/battery_ram.h"
#include "machine/log_files.h"
#include "machine/program/frame_loop.h"
#include "segacd/boot.h"
#include "support/disc_image.h"
#include "support/headless_sega_cd.h"
#include "support/machine_test.h"
#include "support/program.h"

#include <numeric>

namespace fs = std::filesystem;
using testing::ElementsAre;

namespace {

constexpr u32 sector = cd_sector_size;

// A cartridge with a battery is running when the boot comes.
struct boot : machine_test {
    boot()
    {
        forget_sega_cd();
        // Choice 1 looks for scd2_200.bin, so the test BIOS is copied to that name; choices 2 and
        // 3, used further down, look for mcd_101.bin and mcd2_200.bin.
        scd_bios_choice = 1;
        fs::copy_file(built_cartridge("test_bios"), "scd2_200.bin");
        load("game.bin", make_battery_image());
        poke(a_byte, 0x200001, 0x42);
        // SDL's disk driver writes the samples into a file in place of a device, where a test can
        // search for them.
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", "sound.raw", 1);
        // The levels run from 1 to 4704 without a repeat or a zero, so the track can't be mistaken
        // for silence or for a part of itself.
        std::iota(music.begin(), music.end(), 1);
    }

    ~boot() override
    {
        // The environment belongs to the whole process, so what is set here would otherwise reach
        // the tests that follow.
        forget_sega_cd();
        for (const char* name : {"TOVI_CDROM", "SDL_AUDIODRIVER", "SDL_DISKAUDIOFILE"})
            unsetenv(name);
    }

    // Every byte of a sector is its number, apart from the headers. The side file has its own, and 100 more.
    void insert_disc(u32 address, u32 size, const std::string& volume = "GAME    ", u32 sectors = 20) const
    {
        std::vector<u8> data(sectors * sector), side(16 * sector);
        for (u32 i = 0; i < data.size(); ++i)
            data[i] = i / sector;
        for (u32 i = 0; i < side.size(); ++i)
            side[i] = i / sector + 100;
        // The loader takes the program's place on the disc and its length, both in bytes, from
        // these two longs of the side file.
        put_long(side, 0x40, address);
        put_long(side, 0x44, size);
        // Sector 16 holds the volume's name at byte 40, as ISO 9660 has it, and the name leads to
        // the side file. Sector 17 starts with "MAIN" and the numbers that the info view prints. A
        // disc of 10 sectors gets neither, and the boot can't read it.
        if (sectors > 17) {
            std::ranges::copy(volume, &data[16 * sector + 40]);
            put_words(data, 17 * sector, {0x4D41, 0x494E, 0, 0, 0, 0, 0x100, 2, 0, 3, 0, 4, 0, 5, 0, 6, 7, 8, 9, 10});
        }
        write_bytes(volume + ".tck", side);
        setenv("TOVI_CDROM", write_disc_image(data, {music}).c_str(), 1);
        cd_drive_present = cdk_open();
        // Done here, this keeps the image's descriptor out of the count that a test takes before
        // and after a boot.
        cdk_read_sector(0, cd_sector_buffer);  // the library opens the image's file only now
    }

    static void run_passes(int count)
    {
        while (count-- > 0)
            machine_run_pass();
    }

    // The last byte of each of the first sectors at 0x6000.
    static std::array<u32, 4> loaded_sectors()
    {
        // The last byte is clear of any header at the sector's start, and shows that the sector
        // was copied to its end. For n = 0 and sectors of 0x800 bytes it is the one at 0x67FF.
        const auto last_of = [](u32 n) { return peek(a_byte, 0x6000 + (n + 1) * sector - 1, m68k_sub_context); };
        return {last_of(0), last_of(1), last_of(2), last_of(3)};
    }

    static int pixels_of(int colour)
    {
        int count = 0;
        for (int y = 224; y < 240; ++y)
            count += std::count(screen->line[y], screen->line[y] + screen_width, colour);
        return count;
    }

    audio_track music = audio_track(4 * 1176);
};

TEST_F(boot, the_bios_runs_both_processors_plays_a_track_and_loads_the_discs_program)
{
    // One byte more than a sector is asked for, so that two sectors, 17 and 18, have to be loaded.
    insert_disc(17 * sector, sector + 1);
    ASSERT_TRUE(log_open_files());
    scd_log_enabled = true;
    EXPECT_EQ(alerts_of(menu_boot_sega_cd), "");
    frame_skip = 0;
    gfx_engine = renderer::tile_based;
    run_passes(12);
    scd_log_enabled = false;
    // The logs are closed before they are read below, so that nothing is still waiting in a
    // buffer.
    log_close_files();

    const auto result = [](u32 step) { return load_host_word(&work_ram[2 * step]); };
    EXPECT_THAT((std::array{result(0), result(1), result(2)}), ElementsAre(0x1234, 0xBBBB, 0xAAAA));
    EXPECT_THAT((std::array{scd_gate_regs[0x23], scd_gate_regs[0x25], scd_gate_regs[0x27]}),
                ElementsAre(testing::Gt(0), 1, testing::Gt(0)))
        << "the sub 68000's interrupts of levels 1, 2 and 4";
    EXPECT_TRUE(pixels_of(230) > 0 && pixels_of(231) > 0) << "the lamps";

    const std::string log = read_text("segacd.log");
    for (const char* line : {"start \nsega cd init\n", "sub cpu- sub cpu running\n", "sub cpu- memory mode= 1 \n",
                             "main cpu- word ram swap request\n", "sub cpu- interupt level 2 enabled \n",
                             "sub cpu- interupt 2 generated on sub\n", "sub cpu- cdbios write  = 12\n"})
        EXPECT_TRUE(log.find(line) != log.npos) << line;
    EXPECT_EQ(read_text("segacd2.log"), "start \nsub cpu- CDD gatedata =7 gatenum=42  scd_counter0\n");

    // The track has to be in the recording in one piece. The device is written to while the test
    // goes on, hence the wait.
    const std::string samples(reinterpret_cast<const char*>(music.data()), 2 * music.size());
    EXPECT_TRUE(wait_until([&] { return read_text("sound.raw").find(samples) != std::string::npos; }));

    // This makes 96 passes in all, after which the program must not be there yet; two more have to
    // bring it. The second of those must not add a cycle to the main 68000's total.
    run_passes(96 - 12);
    EXPECT_EQ(scd_prg_ram[0x6000], 0);
    run_passes(1);
    const u32 cycles = m68k_main_context.cycle_total;
    run_passes(1);
    EXPECT_EQ(m68k_main_context.cycle_total, cycles);
    EXPECT_EQ(peek(a_long, 0x6000, m68k_sub_context), 0x4D41494EU);
    EXPECT_THAT(loaded_sectors(), ElementsAre(17, 18, 0, 0));
    EXPECT_EQ(printed_by(menu_view_sega_cd_info),
              " \nGAME    .tck \nsp disk addres 8800\nsp load size 801\nMAIN \nscd_version = 100\nscd type 2\n"
              "pointer= 3\nscd module size 4\nscd start address 5\nscd work ram size= 6\n"
              "usercall0 = 7\nusercall1 = 8\nusercall2 = 9\nusercall3 = a\n");
}

TEST_F(boot, the_loader_takes_whole_sectors_as_long_as_they_can_be_read_and_fit)
{
    // A size is rounded up to whole sectors, with one as the least. Sectors below 16 come from the
    // side file and the others from the drive, so three from 14 on give 114, 115 and 16. The room
    // from 0x6000 to the end of the memory at 0x80000 is 0x7A000 bytes: that size is accepted and
    // ends with the disc's sector 19, while one byte more is refused before anything is loaded.
    // Sector 0x10012 must not be taken for 18, its low 16 bits.
    const struct {
        const char* name;
        u32 address, size;
        std::array<u32, 4> loaded;
        const char* alert = "";
    } cases[]{
        {"at least one", 18 * sector, 0, {18, 0, 0, 0}},
        {"no more than it needs", 18 * sector, sector, {18, 0, 0, 0}},
        {"from the side file into the drive", 14 * sector, 3 * sector, {114, 115, 16, 0}},
        {"up to the end of the data", 18 * sector, 0x7A000, {18, 19, 0, 0}},
        {"not with 16 bits of the number", (0x10000 + 18) * sector, sector, {0, 0, 0, 0}},
        {"too large", 18 * sector, 0x7A001, {0, 0, 0, 0}, "The disc's program is too large\n"},
    };
    for (const auto& c : cases) {
        insert_disc(c.address, c.size);
        // Booting again takes up the new side file and clears the memory, so zeros in one case are
        // not left over from the case before.
        menu_boot_sega_cd();
        EXPECT_EQ(alerts_of(scd_load_disc_program), c.alert) << c.name;
        EXPECT_EQ(loaded_sectors(), c.loaded) << c.name;
    }
    // One byte short, the side file still has sector 14 whole but no longer sector 15.
    fs::resize_file("GAME    .tck", 16 * sector - 1);
    EXPECT_TRUE(cd_read_sector(14) && !cd_read_sector(15) && !cd_read_sector(-1));
}

// The boot reads the side file, and a sector read reads it again only when it has been written since.
TEST_F(boot, a_side_file_that_changes_after_the_boot_is_read_as_it_is_now)
{
    insert_disc(0, 0);
    ASSERT_EQ(alerts_of(menu_boot_sega_cd), "");
    ASSERT_TRUE(cd_read_sector(3));
    // Sector 3 of the side file is filled with 3 + 100.
    EXPECT_EQ(cd_sector_buffer[100], 103);

    const fs::file_time_type written = fs::last_write_time("GAME    .tck");
    write_bytes("GAME    .tck", std::vector<u8>(16 * sector, 7));
    // The time is moved on by hand, because both writes may fall within one tick of the file
    // system's clock.
    fs::last_write_time("GAME    .tck", written + std::chrono::seconds(1));
    ASSERT_TRUE(cd_read_sector(3));
    EXPECT_EQ(cd_sector_buffer[100], 7);

    fs::remove("GAME    .tck");
    EXPECT_FALSE(cd_read_sector(3));
}

TEST_F(boot, one_that_fails_leaves_the_cartridge_as_it_was)
{
    // The cases build on each other: the second keeps choice 2 and now supplies the BIOS, one byte
    // too long. In the last one the side file does exist inside a folder, but a volume's name with
    // a slash must not lead there.
    const std::pair<std::function<void()>, const char*> cases[]{
        {[] { scd_bios_choice = 2; }, "Can't find mcd_101.bin\n"},
        {[] { write_bytes("mcd_101.bin", std::vector<u8>(0x400001)); }, "mcd_101.bin is too large\n"},
        {[&] { scd_bios_choice = 1, insert_disc(0, 0, "GAME    ", 10); }, "Can't read the disc\n"},
        {[&] { insert_disc(0, 0), fs::remove("GAME    .tck"); }, "Can't find\nGAME    .tck\n"},
        {[&] { fs::create_directory("in"), insert_disc(0, 0, "in/there"); }, "Can't find\nin/there.tck\n"},
    };
    // The listing's own descriptor is in both counts, so it cancels out.
    const auto open_files = [] { return std::distance(fs::directory_iterator("/proc/self/fd"), {}); };
    for (const auto& [prepare, alert] : cases) {
        prepare();
        const auto open_before = open_files();
        EXPECT_EQ(alerts_of(menu_boot_sega_cd), alert);
        EXPECT_EQ(open_files(), open_before) << alert;
        // The cartridge's size, its path and the byte poked into its battery RAM must all outlast
        // the failed boot.
        EXPECT_TRUE(!scd_mode && rom_size == 0x202 && rom_path == "game.bin") << alert;
        EXPECT_EQ(peek(a_byte, 0x200001), 0x42U) << alert;
    }
    EXPECT_FALSE(cd_read_sector(0));
    EXPECT_EQ(alerts_of(menu_save_state), "");
}

TEST_F(boot, the_cartridges_battery_is_written_first_and_the_bios_keeps_away_from_its_files)
{
    scd_bios_choice = 3;
    write_bytes("mcd2_200.bin", make_battery_image());
    // A missing drive is reported, but the BIOS starts all the same.
    EXPECT_EQ(alerts_of(menu_boot_sega_cd), "No cd-rom drive found\n");
    EXPECT_TRUE(scd_mode && console_region == market::europe);
    const std::vector<u8> battery = read_bytes("game.tbr");
    ASSERT_EQ(battery.size(), 65536U);
    EXPECT_EQ(battery[65534], 0x42);

    // The cartridge's RAM is empty by now, so a save that still went to game.tbr would change the
    // file.
    EXPECT_EQ(rom_image[0x200000], 0);
    sram_save();
    menu_save_state();
    EXPECT_TRUE(read_bytes("game.tbr") == battery && !fs::exists("game.tsn"));
}

}  // namespace
