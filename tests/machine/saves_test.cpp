/*
 * Saves and loads battery RAM, save states and settings in the test's own process, and checks the
 * files against the emulated memories. The battery tests save with sram_save and load the
 * cartridge again; the state tests pair menu_save_state with menu_restore_state. The mishap
 * fixture makes good saves and then changes the memories. Several of its tests let a child process
 * fail or die while saving, so that limits, signals and lost privileges do not reach the test
 * process, which then looks at the files left behind.
 */
#include "machine/battery_ram.h"
#include "machine/settings_file.h"
#include "support/machine_test.h"

#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <unistd.h>

namespace fs = std::filesystem;
using testing::ElementsAre;

namespace {

using battery = machine_test;

TEST_F(battery, every_byte_of_the_range_comes_back)
{
    // The file covers whole words, the start rounded down and the end up: 0x200001 to 0x20FFFF
    // gives 65536 bytes, 0x200000 to 0x2003FE gives 0x400 or 1024, and the single byte at 0x200001
    // gives 2.
    const struct {
        u32 start, end;
        std::size_t file_size;
    } cases[]{{0x200001, 0x20FFFF, 65536}, {0x200000, 0x2003FE, 1024}, {0x200001, 0x200001, 2}};
    for (const auto& c : cases) {
        fs::remove("game.tbr");
        EXPECT_EQ(printed_by([&] { load("game.bin", make_battery_image(c.start, c.end)); }), "cannot open file.\n");
        poke(a_word, c.end & ~1, 0x5678);
        poke(a_byte, c.start, 0x12);
        // Read back, not taken to be 0x5678: when start and end are both 0x200001, the byte poked
        // last is the low half of the same word and makes it 0x5612.
        const u32 last_word = peek(a_word, c.end & ~1);
        sram_save();
        load("game.bin");
        EXPECT_EQ(fs::file_size("game.tbr"), c.file_size);
        EXPECT_EQ(peek(a_byte, c.start), 0x12U);
        EXPECT_EQ(peek(a_word, c.end & ~1), last_word);
    }
}

TEST_F(battery, the_file_has_the_range_in_host_order_and_then_the_bytes_that_this_misses)
{
    // The host holds the odd address of each word first, so the range is stored as the bytes of
    // 0x200000, 0x200003, 0x200002 and 0x200005. Those it misses, 0x200001 and 0x200004, follow at
    // the end; this file lacks them, and 0x200001 reads as 0.
    write_bytes("game.tbr", std::vector<u8>{0x10, 0x13, 0x12, 0x15});  // without them, it still loads
    load("game.bin", make_battery_image(0x200001, 0x200005));
    EXPECT_EQ(peek(a_long, 0x200000), 0x10001213U);
    poke(a_byte, 0x200001, 0x11);
    poke(a_byte, 0x200004, 0x14);
    sram_save();
    EXPECT_THAT(read_bytes("game.tbr"), ElementsAre(0x10, 0x13, 0x12, 0x15, 0x11, 0x14));
}

TEST_F(battery, a_range_outside_the_image_means_none)
{
    for (const auto& [start, end] : {std::pair{0x200010U, 0x200000U}, {0x3FFFFF, 0x400001}, {1, 0xFFFFFFFF}}) {
        EXPECT_EQ(printed_by([image = make_battery_image(start, end)] { load("game.bin", image); }), "");
        sram_save();
        EXPECT_FALSE(fs::exists("game.tbr"));
    }
    // An end of 0x400000 is still accepted, but nothing is stored for the word there: the file has
    // 4 bytes where whole words would give 6.
    load("game.bin", make_battery_image(0x3FFFFC, 0x400000));
    sram_save();
    EXPECT_EQ(read_bytes("game.tbr").size(), 4U);
}

TEST_F(battery, a_linked_file_is_written_through_its_link)
{
    fs::create_directory("elsewhere");
    write_text("elsewhere/save", "");
    fs::create_symlink("elsewhere/save", "game.tbr");
    load("game.bin", make_battery_image());
    sram_save();
    EXPECT_EQ(fs::file_size("elsewhere/save"), 65536U);
}

using state = machine_test;

TEST_F(state, it_brings_back_the_memories_and_the_main_68000_whichever_was_live)
{
    // The last byte of each stretch that the file covers. Of z80_ram only the first 0x1000 bytes
    // are saved, so the 0x99 put at 0x1000 below has to survive the restore.
    const auto memories = [] {
        return std::array{&vram[0xFFFF], &z80_ram[0xFFF], &cram[127], &vsram[127], &work_ram[0xFFFF]};
    };
    for (u8 value = 1; u8 * byte : memories())
        *byte = value++;
    m68k_main_context.registers = {0x11223344, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    m68k_main_context.other_sp = 17, m68k_main_context.pc = 18, m68k_main_context.cycle_total = 19;
    m68k_main_context.sr = 0x2704, m68k_main_context.stopped = 1;
    const m68k_context saved = m68k_main_context;
    m68k_set_context(m68k_sub_context);
    menu_save_state();

    const std::vector<u8> file = read_bytes("game.tsn");
    ASSERT_EQ(file.size(), 135757U);
    // The five memories lie end to end, up to 0x210FF. Registers take four bytes each from
    // 0x211FE, low byte first, so 0x11223344 shows 0x44 there and the ninth register is at 0x211FE
    // + 32 = 0x2121E. The size, 135757, is 0x2124D, so 0x2124C is the last byte.
    const std::pair<u32, u8> layout[]{{0xFFFF, 1},   {0x10FFF, 2},    {0x1107F, 3},    {0x110FF, 4},
                                      {0x210FF, 5},  {0x211FE, 0x44}, {0x2121E, 9},    {0x2123E, 17},
                                      {0x21242, 18}, {0x21246, 19},   {0x2124B, 0x27}, {0x2124C, 1}};
    for (const auto& [offset, value] : layout)
        EXPECT_EQ(file[offset], value) << std::hex << offset;

    machine_power_on_with({"game.bin", make_image()});
    z80_ram[0x1000] = 0x99;
    m68k_set_context(m68k_sub_context);
    menu_restore_state();
    for (u8 value = 1; const u8* byte : memories())
        EXPECT_EQ(*byte, value++);
    EXPECT_EQ(z80_ram[0x1000], 0x99);
    EXPECT_EQ(std::memcmp(&m68k_main_context, &saved, offsetof(m68k_context, spare)), 0);
    EXPECT_EQ(rom_path, "game.bin");
}

TEST_F(state, a_file_without_the_mark_leaves_the_last_byte_of_work_ram)
{
    write_bytes("game.tsn", std::vector<u8>(135757, 0x22));
    work_ram[0xFFFF] = 0x55;
    menu_restore_state();
    EXPECT_THAT((std::array{work_ram[0xFFFE], work_ram[0xFFFF]}), ElementsAre(0x22, 0x55));
}

TEST_F(state, a_missing_or_short_file_is_refused_and_the_game_goes_on)
{
    const auto refused = [] {
        EXPECT_EQ(printed_by([] { EXPECT_EQ(alerts_of(menu_restore_state), "Can't open file\n"); }),
                  "can't open file.\n");
        EXPECT_EQ(vram[0], 0);
    };
    refused();
    write_bytes("game.tsn", std::vector<u8>(135756, 0x22));
    refused();

    // Without a cartridge the name would be just .tsn. The file put there has the full length, so
    // its size cannot be the reason for the refusal.
    start_empty_machine();
    write_bytes(".tsn", std::vector<u8>(135757, 0x22));
    refused();
    EXPECT_EQ(alerts_of(menu_save_state), "Cant open file\n");
}

// Each mishap strikes a child process while it writes both saves anew.
struct mishap : machine_test {
    mishap()
    {
        load("game.bin", make_battery_image());
        poke(a_byte, 0x200001, 1);
        sram_save();
        menu_save_state();
        // From here on the memories differ from the files, so a new save that got through would no
        // longer equal earlier.
        earlier = saves();
        poke(a_byte, 0x200001, 2);
        poke(a_byte, 0x200003, 2);
        vram[0] = 2;
    }

    static std::array<std::vector<u8>, 2> saves()
    {
        return {read_bytes("game.tbr"), read_bytes("game.tsn")};
    }

    static void save_both_and_exit()
    {
        sram_save();
        menu_save_state();
        _exit(0);
    }

    // A write beyond the limit fails, and raises SIGXFSZ.
    static void limit_files(void (*on_signal)(int))
    {
        // Both saves are longer than 4096 bytes, at 65536 and 135757, so both break off midway.
        // With the signal ignored the write fails; a handler that raises SIGKILL ends the process
        // there.
        const rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, on_signal);
    }

    // Nothing is closed to root.
    static void give_up_root()
    {
        constexpr uid_t nobody = 65534;
        if (geteuid() == 0 && setuid(nobody) != 0)
            _exit(1);
    }

    // Each save that is refused says why, and then the player is alerted.
    static std::string both_refused(const std::string& cause)
    {
        return "cannot write game.tbr: " + cause + "\nCan't save sram file\ncannot write game.tsn: " + cause +
               "\nCant open file\n";
    }
    std::array<std::vector<u8>, 2> earlier;
};

TEST_F(mishap, a_disk_that_fills_up_leaves_the_earlier_saves_and_no_litter)
{
    EXPECT_EXIT((limit_files(SIG_IGN), save_both_and_exit()), testing::ExitedWithCode(0),
                both_refused("File too large"));
    EXPECT_TRUE(saves() == earlier);
    EXPECT_THAT(drafts_in("."), testing::IsEmpty());
}

TEST_F(mishap, a_folder_that_cannot_be_written_leaves_the_earlier_saves)
{
    // The files may be written by all, but their folder may not: overwriting them in place would
    // succeed, so the refusal has to come from making a draft beside them.
    for (const char* file : {"game.tbr", "game.tsn"})
        fs::permissions(file, fs::perms{0666});
    fs::permissions(".", fs::perms{0555});
    EXPECT_EXIT((give_up_root(), save_both_and_exit()), testing::ExitedWithCode(0), both_refused("Permission denied"));
    fs::permissions(".", fs::perms::owner_all);
    EXPECT_TRUE(saves() == earlier);
}

TEST_F(mishap, a_kill_in_the_middle_of_a_save_leaves_the_earlier_one)
{
    const auto die = [](int) { raise(SIGKILL); };
    EXPECT_EXIT((limit_files(die), sram_save()), testing::KilledBySignal(SIGKILL), "");
    EXPECT_EXIT((limit_files(die), menu_save_state()), testing::KilledBySignal(SIGKILL), "");
    EXPECT_TRUE(saves() == earlier);
}

TEST_F(mishap, the_draft_that_a_kill_leaves_is_swept_when_its_cartridge_is_next_loaded)
{
    const auto die = [](int) { raise(SIGKILL); };
    EXPECT_EXIT((limit_files(die), sram_save()), testing::KilledBySignal(SIGKILL), "");
    EXPECT_EQ(drafts_in(".").size(), 1U);
    // The limit and the kill were the child's alone, so this save gets through beside the stray
    // draft. Byte 1 of the file is address 0x200003, poked with 2.
    sram_save();
    EXPECT_EQ(read_bytes("game.tbr")[1], 2);
    load("game.bin");
    EXPECT_THAT(drafts_in("."), testing::IsEmpty());
}

TEST_F(mishap, a_kill_in_the_middle_of_writing_the_settings_leaves_the_old_ones)
{
    const std::vector<u8> old{1, 2, 0, 0, 0, 0, 0, 0, 0, 0};
    write_bytes("tovi.ini", old);
    ASSERT_TRUE(settings_open());
    pad1_type = 3;
    const rlimit limit{4, 4};
    EXPECT_EXIT((setrlimit(RLIMIT_FSIZE, &limit), std::signal(SIGXFSZ, [](int) { raise(SIGKILL); }), settings_save()),
                testing::KilledBySignal(SIGKILL), "");
    EXPECT_EQ(read_bytes("tovi.ini"), old);
}

TEST_F(mishap, an_exit_on_another_thread_writes_battery_ram_as_it_was_between_frames)
{
    sram_take_copy();
    poke(a_byte, 0x200003, 3);  // an instruction of the next frame, which the exit does not wait for
    EXPECT_TRUE(sram_write_copy());
    EXPECT_EQ(read_bytes("game.tbr")[1], 2);

    sram_take_copy();
    EXPECT_TRUE(sram_write_copy());
    EXPECT_EQ(read_bytes("game.tbr")[1], 3);

    // No alert can be shown then; the error stream says it.
    fs::remove("game.tbr");
    fs::create_directory("game.tbr");
    EXPECT_EQ(alerts_of([] { EXPECT_FALSE(sram_write_copy()); }), "cannot write game.tbr: is a folder\n");
    fs::remove("game.tbr");

    load("other.bin", make_image());
    fs::remove("game.tbr");
    EXPECT_TRUE(sram_write_copy());
    EXPECT_FALSE(fs::exists("game.tbr")) << "the battery left the machine with its cartridge";
}

TEST_F(mishap, a_battery_file_that_could_not_be_read_is_not_overwritten)
{
    fs::permissions(".", fs::perms::all);
    fs::permissions("game.tbr", fs::perms{0222});
    const auto save_twice = [] {
        give_up_root();
        sram_load();
        sram_save();
        sram_take_copy();
        _exit(sram_write_copy() ? 1 : 0);
    };
    const std::string refusal = "cannot write game.tbr: could not be read at start, and is left as it is\n";
    // StrEq takes the error stream as a whole: sram_save gives the refusal and an alert,
    // sram_write_copy the refusal alone. Exit status 0 means that sram_write_copy returned false.
    EXPECT_EXIT(save_twice(), testing::ExitedWithCode(0), testing::StrEq(refusal + "Can't save sram file\n" + refusal));
    fs::permissions("game.tbr", fs::perms::owner_all);
    EXPECT_TRUE(saves() == earlier);
}

}  // namespace
