/*
 * Runs the built program as a process of its own, mostly on a demo cartridge in a scratch folder,
 * and judges it from outside: by screenshots, exit status, printed text and the files it leaves. A
 * typical test waits for the demo's picture, holds Escape until the process has ended, takes the
 * exit status and only then reads the battery file. That file carries a count of flights, which
 * loops compare with a counter of their own, so a lost save shows up. What one run leaves in the
 * folder is there for the next run of the same test.
 */
#include "support/demo.h"
#include "support/images.h"

#include <csignal>
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using testing::HasSubstr;

namespace {

struct program : testing::Test {
    program()
    {
        fs::copy_file(built_cartridge("demo"), "demo.bin");
    }

    scratch_folder folder;
};

TEST_F(program, the_demo_is_played_and_its_battery_is_there_at_the_next_start)
{
    const fs::path games = "a folder with a name that is far too long for sixteen characters, or even for eighty";
    fs::create_directory(games);
    fs::copy_file("demo.bin", games / "demo.bin");
    write_bytes(games / "demo.smd", interleave(read_bytes("demo.bin")));

    int left_at = 0;
    // Both names have the stem demo, so both runs share games/demo.tbr: the second, from the
    // interleaved copy, must find what the first saved and bring the count from 1 to 2.
    for (int flight = 1; const char* name : {"demo.bin", "demo.smd"}) {
        running_program tovi({games / name});
        ASSERT_TRUE(tovi.wait_for_picture(shows_demo)) << name;
        const int start = balloon_x(tovi.screenshot());
        // Say the first run starts at 100 and is seen at 110 or beyond: left_at becomes 110, a
        // lower bound, as the balloon may move further before the exit. A second run without the
        // battery would start at 100 again and fail.
        EXPECT_GE(start, left_at);
        ASSERT_TRUE(tovi.hold_until("Right", [&] { return balloon_x(tovi.screenshot()) >= start + 10; }));
        left_at = start + 10;
        tovi.hold_until("Escape", [&] { return tovi.has_ended(); });
        EXPECT_EQ(tovi.exit_status(), 0) << tovi.errors();
        EXPECT_EQ(flights_in(games / "demo.tbr"), flight++);
    }
    EXPECT_EQ(read_text("segacd.log") + read_text("segacd2.log"), "start \nstart \n");
    EXPECT_EQ(read_bytes("tovi.ini"), std::vector<u8>(10));
}

TEST_F(program, every_other_way_out_writes_the_battery_too)
{
    const std::pair<std::function<void(running_program&)>, int> ways[]{
        {[](running_program& tovi) { tovi.close_window(); }, 0},
        {[](running_program& tovi) { tovi.signal(SIGINT); }, 0},
        {[](running_program& tovi) { tovi.signal(SIGTERM); }, 0},
        {[](running_program& tovi) { kill(tovi.server, SIGTERM); }, 1},
    };
    // The count goes on through all four ways, so the run that ends with status 1 after its server
    // is killed still has to have saved the fourth flight.
    for (int flight = 1; const auto& [leave, status] : ways) {
        running_program tovi({"demo.bin"});
        ASSERT_TRUE(tovi.wait_for_picture(shows_demo));
        leave(tovi);
        EXPECT_EQ(tovi.exit_status(), status) << flight << tovi.errors();
        EXPECT_EQ(flights_in("demo.tbr"), flight++);
    }
}

TEST_F(program, without_a_sound_device_it_says_so_and_plays)
{
    running_program tovi({"demo.bin"}, {"SDL_AUDIODRIVER=none-such"});
    EXPECT_TRUE(tovi.wait_for_picture(shows_demo));
    EXPECT_THAT(tovi.output(), HasSubstr("Allocating memory...\nClearing Genesis Ram....\nInitializing Audio\n"
                                         "\n ERROR:\tCANNOT INITIALIZE SOUND HARDWARE!\n"));
    EXPECT_THAT(tovi.errors(), testing::MatchesRegex("Couldn't find CD-ROM drive. [^\n]*\n"));
}

// Some containers and chroots have no /proc, where the graphics library and the file writes would look first.
TEST_F(program, without_proc_it_plays)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can take /proc away, in a mount namespace of the program's own";
    if (built_with_sanitizers)
        GTEST_SKIP() << "the sanitizers' runtime needs /proc";
    // If /proc cannot be taken away, _exit(127) ends the process at once, so the test fails
    // instead of passing with /proc still in place.
    running_program tovi({"demo.bin"}, {}, {}, [] {
        if (!take_proc_away())
            _exit(127);
    });
    ASSERT_TRUE(tovi.wait_for_picture(shows_demo)) << tovi.errors();
    tovi.hold_until("Escape", [&] { return tovi.has_ended(); });
    EXPECT_EQ(tovi.exit_status(), 0) << tovi.errors();
    EXPECT_THAT(tovi.errors(), HasSubstr("cannot write tovi.cfg: there is no /proc, so it is kept in memory alone\n"));
    EXPECT_TRUE(fs::exists("tovi.ini"));
}

TEST_F(program, a_start_that_cannot_succeed_says_why_and_ends_with_status_1)
{
    const auto fails = [](const char* cartridge, const char* setting, const char* message) {
        running_program tovi({cartridge}, {setting, "SDL_AUDIODRIVER=none-such"});
        EXPECT_EQ(tovi.exit_status(), 1) << message;
        EXPECT_THAT(tovi.output() + tovi.errors(), HasSubstr(message));
    };
    // Text that is no ten-byte settings file: finding it unchanged after three failed starts shows
    // that they end before tovi.ini is replaced.
    write_text("tovi.ini", "old");
    fails("missing.bin", "A=", "cannot open file.\n");
    fails("demo.bin", "DISPLAY=", "No display could be opened. Tovi needs an X display; is DISPLAY set?\n");
    // A display that nobody serves: the library's own reason follows.
    fails("demo.bin", "DISPLAY=127.0.0.1:4321", "is DISPLAY set?\nThe graphics library says: Connection refused\n");
    EXPECT_EQ(read_text("tovi.ini"), "old");

    // A folder under the log's name cannot be opened for writing, even by root. The removal comes
    // first because create_directory reports an error over an existing regular file; removing a
    // missing one is harmless.
    fs::remove("segacd2.log");
    fs::create_directory("segacd2.log");
    fails("demo.bin", "A=", "cannnot open file.\n");
}

TEST_F(program, it_starts_on_its_own_drivers_whatever_tovi_cfg_names)
{
    const char* const configurations[]{
        "[system]\nsystem = NONE\n",
        "[system]\nsystem = ZZZZ\n[graphics]\ngfx_card = ZZZZ\ngfx_cardw = ZZZZ\n[mouse]\nmouse = ZZZZ\n"
        "[joystick]\njoytype = ZZZZ\n",
        "[graphics]\ngfx_card = NONE\ngfx_cardw = NONE\n[mouse]\nmouse = NONE\n[joystick]\njoytype = NONE\n",
        // Real drivers, of the console or of a joystick that this machine does not have.
        "[system]\nsystem = LNXC\n[graphics]\ngfx_card = FB\ngfx_cardw = FB\n[mouse]\nmouse = IPS2\n"
        "[joystick]\njoytype = LNXA\n",
    };
    for (int flight = 1; const char* configuration : configurations) {
        write_text("tovi.cfg", configuration);
        running_program tovi({"demo.bin"});
        EXPECT_TRUE(tovi.wait_for_picture(shows_demo)) << configuration;
        tovi.hold_until("Escape", [&] { return tovi.has_ended(); });
        EXPECT_EQ(tovi.exit_status(), 0) << configuration << tovi.errors();
        EXPECT_EQ(flights_in("demo.tbr"), flight++) << configuration;
    }
}

TEST_F(program, odd_files_where_it_writes_neither_hang_it_nor_cost_the_battery)
{
    // Opening a pipe normally blocks until something opens its other end, which nothing does here,
    // so a plain open of either name would leave the program hanging.
    for (const char* name : {"tovi.cfg", "vram.bin"})
        mkfifo(name, 0666);
    {
        running_program tovi({"demo.bin"});
        ASSERT_TRUE(tovi.wait_for_picture(shows_demo));
        // The wait is for mainram.bin because it is the dump that has to appear: vram.bin, which
        // comes after it, is already there as a pipe and must fail.
        ASSERT_TRUE(tovi.hold_until("F11", [] { return fs::exists("mainram.bin"); }));
        tovi.hold_until("Escape", [&] { return tovi.has_ended(); });
        EXPECT_EQ(tovi.exit_status(), 0) << tovi.errors();
        EXPECT_EQ(flights_in("demo.tbr"), 1);
        EXPECT_THAT(tovi.output(), HasSubstr("cannot open file.\n"));
    }
    for (const char* name : {"tovi.cfg", "vram.bin"})
        EXPECT_TRUE(fs::is_fifo(name)) << name;
    EXPECT_TRUE(fs::is_regular_file("mainram.bin")) << "the dump before the pipe";
    EXPECT_FALSE(fs::exists("cram.bin")) << "the dumps stop at the first that fails";

    // Far too large to be read whole, it is said so and left alone.
    fs::remove("tovi.cfg");
    // The pipe had to go first, as writing to it would block this test. Resizing the empty file to
    // 1 << 30, or 1073741824 bytes, gives it the size without writing any contents.
    write_text("tovi.cfg", "");
    fs::resize_file("tovi.cfg", std::uintmax_t{1} << 30);
    {
        running_program tovi({"demo.bin"});
        ASSERT_TRUE(tovi.wait_for_picture(shows_demo));
        tovi.hold_until("Escape", [&] { return tovi.has_ended(); });
        EXPECT_EQ(tovi.exit_status(), 0) << tovi.errors();
        EXPECT_THAT(tovi.output(), HasSubstr("tovi.cfg is too large, and is left as it is.\n"));
        EXPECT_EQ(flights_in("demo.tbr"), 2);
    }
    EXPECT_EQ(fs::file_size("tovi.cfg"), std::uintmax_t{1} << 30);

    fs::remove("segacd.log");
    mkfifo("segacd.log", 0666);
    running_program tovi({"demo.bin"});
    EXPECT_EQ(tovi.exit_status(), 1);
    EXPECT_THAT(tovi.output(), HasSubstr("cannnot open file.\n"));
}

TEST_F(program, a_cartridge_named_like_one_of_its_files_stays_as_it_is)
{
    const std::vector<u8> demo = read_bytes("demo.bin");
    // As tovi.cfg the cartridge plays; under the name of a log or of the settings file it is
    // refused with status 1. Its bytes must be unchanged either way.
    const std::pair<const char*, int> cases[]{{"tovi.cfg", 0}, {"segacd.log", 1}, {"tovi.ini", 1}};
    for (const auto& [name, status] : cases) {
        write_bytes(name, demo);
        running_program tovi({name});
        if (status == 0) {
            EXPECT_TRUE(tovi.wait_for_picture(shows_demo)) << name;
            tovi.hold_until("Escape", [&] { return tovi.has_ended(); });
        }
        EXPECT_EQ(tovi.exit_status(), status) << name << tovi.errors();
        EXPECT_EQ(read_bytes(name), demo) << name;
        fs::remove(name);
    }
}

// TOVI_TOGETHER sets how many; more than the default makes a long run. From the second round on, each replaces the
// files that the others have written.
TEST_F(program, several_started_and_quit_together_in_one_folder_all_play_and_keep_their_saves)
{
    const char* const setting = std::getenv("TOVI_TOGETHER");
    const int count = setting != nullptr ? std::atoi(setting) : 2;
    // Each player has a cartridge and so a battery file of its own, such as demo1.tbr, while
    // tovi.ini, tovi.cfg and the two logs are shared between them.
    const auto cartridge = [](int player) { return "demo" + std::to_string(player) + ".bin"; };
    for (int player = 1; player <= count; ++player)
        fs::copy_file("demo.bin", cartridge(player));

    for (int round = 1; round <= 3; ++round) {
        std::vector<std::unique_ptr<running_program>> players;
        for (int player = 1; player <= count; ++player)
            players.push_back(
                std::make_unique<running_program>(std::vector{cartridge(player)}, std::vector<std::string>{}, "go"));
        // The players were given this file's name and are held until it exists, so creating it
        // lets them all go at once. It is removed at the end of the round so that the next players
        // wait again.
        write_text("go", "");
        for (const auto& tovi : players)
            ASSERT_TRUE(tovi->wait_for_picture(shows_demo)) << tovi->errors();
        // Escape goes down for all of them before any exit status is asked for, so that the exits
        // and their writes can overlap.
        for (const auto& tovi : players)
            tovi->key_down("Escape");
        for (int player = 1; const auto& tovi : players) {
            EXPECT_EQ(tovi->exit_status(), 0) << tovi->errors();
            EXPECT_EQ(tovi->errors().find("cannot write"), std::string::npos) << tovi->errors();
            EXPECT_EQ(flights_in("demo" + std::to_string(player++) + ".tbr"), round);
        }
        fs::remove("go");
        EXPECT_EQ(read_bytes("tovi.ini"), std::vector<u8>(10));
        EXPECT_THAT(read_text("tovi.cfg"), testing::MatchesRegex("\\[joystick\\]\njoytype = [A-Z0-9]+\n"));
        // Even after the third round the two logs together hold two lines, so a start replaces
        // what a log held and does not add to it.
        EXPECT_EQ(read_text("segacd.log") + read_text("segacd2.log"), "start \nstart \n");
        EXPECT_THAT(drafts_in("."), testing::IsEmpty());
    }
}

// Where the cartridge is and where it writes, beside a linked save's target too; and none but drafts.
TEST_F(program, the_drafts_that_killed_runs_left_are_swept_where_it_starts_and_writes)
{
    for (const char* folder : {"games", "store"})
        fs::create_directory(folder);
    fs::copy_file("demo.bin", "games/demo.bin");
    // The target is relative to games and does not exist yet: the save has to create
    // store/demo.tbr through the link and leave the link a link.
    fs::create_symlink("../store/demo.tbr", "games/demo.tbr");
    // A draft is named .tovi-, the file's name, two numbers and .new. The names kept below each
    // lack a part: .tovi-notes.txt the ending, the other two the numbers.
    for (const char* draft :
         {".tovi-tovi.ini.4242-0.new", "games/.tovi-demo.tbr.4242-1.new", "store/.tovi-demo.tbr.4242-2.new"})
        write_text(draft, "killed");
    for (const char* kept : {"games/.tovi-notes.txt", "games/.tovi-notes.new", "games/.tovi-demo.tbr.new"})
        write_text(kept, "kept");

    running_program tovi({"games/demo.bin"});
    ASSERT_TRUE(tovi.wait_for_picture(shows_demo));
    EXPECT_THAT(drafts_in("."), testing::IsEmpty());
    // The program is still running here, so these two folders are swept by the time the demo
    // shows; store is looked at only after the exit, when the battery has been written.
    EXPECT_THAT(drafts_in("games"),
                testing::UnorderedElementsAre(".tovi-notes.txt", ".tovi-notes.new", ".tovi-demo.tbr.new"));
    tovi.hold_until("Escape", [&] { return tovi.has_ended(); });
    EXPECT_EQ(tovi.exit_status(), 0) << tovi.errors();
    EXPECT_THAT(drafts_in("store"), testing::IsEmpty());
    EXPECT_EQ(flights_in("store/demo.tbr"), 1);
    EXPECT_TRUE(fs::is_symlink("games/demo.tbr"));
}

// Some network and FUSE file systems cannot lock, network file systems lock byte ranges in place of whole files, and
// some cannot make a file without a name. There too each write goes ahead and leaves no draft.
TEST_F(program, it_plays_and_saves_where_files_lock_otherwise_or_not_at_all)
{
    const std::pair<const char*, bool> file_systems[]{
        {TOVI_NO_LOCKS, false}, {TOVI_RANGE_LOCKS, true}, {TOVI_NO_UNNAMED_FILES, true}};
    for (const auto& [preload, sweeps] : file_systems) {
        write_text(".tovi-tovi.ini.4242-0.new", "killed");
        for (int flight = 1; flight <= 2; ++flight) {
            running_program tovi({"demo.bin"}, {std::string("LD_PRELOAD=") + preload});
            ASSERT_TRUE(tovi.wait_for_picture(shows_demo)) << preload << tovi.errors();
            tovi.hold_until("Escape", [&] { return tovi.has_ended(); });
            EXPECT_EQ(tovi.exit_status(), 0) << preload << tovi.errors();
            EXPECT_EQ(flights_in("demo.tbr"), flight) << preload;
            EXPECT_EQ(read_bytes("tovi.ini"), std::vector<u8>(10)) << preload;
            // A draft that cannot be locked might be a live writer's, and so it is left alone.
            EXPECT_EQ(drafts_in("."),
                      sweeps ? std::vector<std::string>{} : std::vector<std::string>{".tovi-tovi.ini.4242-0.new"})
                << preload;
        }
        // With the battery gone, the next file system counts from 1 again. The draft is still
        // there only in the case without locks; removing a missing file is no error.
        fs::remove("demo.tbr");
        fs::remove(".tovi-tovi.ini.4242-0.new");
    }
}

}  // namespace
