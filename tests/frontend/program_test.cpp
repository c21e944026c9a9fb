/*
 * Plays the whole program from outside, as a person would: the tests tap keys, click, judge
 * screenshots and then read the exit status and the files left behind. The fixture lays a demo
 * cartridge in a scratch folder, and start has to launch the program before a test uses the other
 * helpers. Waiting for a picture comes before keys that depend on it, since the program runs at
 * its own pace. Single pixels tell the screens apart and key strings walk the menus, so a new menu
 * order or dialog layout needs new constants here.
 */
#include "support/demo.h"

#include <csignal>
#include <gmock/gmock.h>

namespace fs = std::filesystem;
using testing::ElementsAre;

namespace {

// The way to each command from the idle bar.
constexpr const char* load_rom = "Down Down Return";
constexpr const char* quit = "Down Up Return";
// Six Downs follow the Right here and seven in restore_state, so an entry added above them shifts
// both.
constexpr const char* save_state = "Down Right Down Down Down Down Down Down Return";
constexpr const char* restore_state = "Down Right Down Down Down Down Down Down Down Return";
constexpr const char* player1_control = "Down Right Right Down Right Down Return";
constexpr const char* display = "Down Right Right Down Down Down Return";
constexpr const char* tile_based = "Down Right Right Up Right Down Return";

bool is_menu_grey(u32 colour)
{
    return colour == 0x3C3C3C;  // 15 of 63
}

// The file selector, the controller dialog and the mode selector all reach this far out.
bool shows_dialog(const picture& shot)
{
    return is_menu_grey(shot.at(300, 56));
}

bool shows_game(const picture& shot)
{
    return shows_demo(shot) && !shows_bar(shot);
}

struct player : testing::Test {
    player()
    {
        fs::copy_file(built_cartridge("demo"), "demo.bin");
    }

    // A second call ends the former program but keeps the folder, so the next one finds the files
    // that the former left.
    void start(const std::vector<std::string>& arguments)
    {
        tovi.reset();
        tovi.emplace(arguments);
    }

    bool sees(const std::function<bool(const picture&)>& wanted) const
    {
        return tovi->wait_for_picture(wanted);
    }

    bool presses_until(const char* key, const std::function<bool(const picture&)>& wanted) const
    {
        return tovi->hold_until(key, [&] { return wanted(tovi->screenshot()); });
    }

    // A menu that opens under the pointer would start from the entry there.
    void works_bar(const char* keys) const
    {
        tovi->point_at(305, 228);
        tovi->tap(keys);
    }

    // The result tells only whether the bar opened, and the command's keys are tapped even if it
    // did not. What the command achieved has to be checked by a later sees.
    bool chooses(const char* command) const
    {
        const bool opened = sees(shows_game) && presses_until("space", shows_bar);
        works_bar(command);
        return opened;
    }

    bool passes_title() const
    {
        const auto shows_title = [](const picture& shot) { return shot.width == 640 && shot.at(172, 120) > 0xF00000; };
        return sees(shows_title) && presses_until("x", shows_bar);
    }

    int balloon() const
    {
        return balloon_x(tovi->screenshot());
    }

    int status_after_sigterm()
    {
        tovi->signal(SIGTERM);
        return tovi->exit_status();
    }

    // Members are built in this order and destroyed in reverse, so the folder is there before the
    // program and outlives it.
    scratch_folder folder;
    std::optional<running_program> tovi;
};

TEST_F(player, goes_from_the_title_into_the_demo_and_saves_and_restores_a_state)
{
    start({});
    ASSERT_TRUE(passes_title());
    works_bar(load_rom);
    ASSERT_TRUE(sees(shows_dialog));
    tovi->tap("Escape");  // which loads nothing, so the bar stays
    ASSERT_TRUE(sees([](const picture& shot) { return shows_bar(shot) && !shows_dialog(shot); }));
    works_bar(load_rom);
    ASSERT_TRUE(sees(shows_dialog));
    tovi->tap("d e m o period b i n Return");

    ASSERT_TRUE(chooses(save_state));
    ASSERT_TRUE(sees(shows_game));
    const int saved_at = balloon();
    // The balloon has to be well away from the saved place, below 90 for a saved 100, or finding
    // it there after the restore would prove nothing.
    ASSERT_TRUE(presses_until("Left", [&](const picture& shot) { return balloon_x(shot) < saved_at - 10; }));
    ASSERT_TRUE(chooses(restore_state));
    EXPECT_TRUE(sees([&](const picture& shot) { return shows_game(shot) && balloon_x(shot) == saved_at; }));

    ASSERT_TRUE(chooses(quit));
    EXPECT_EQ(tovi->exit_status(), 0) << tovi->errors();
    EXPECT_EQ(flights_in("demo.tbr"), 1);
}

TEST_F(player, changes_the_renderer_visits_the_debugger_and_cancels_dialogs)
{
    start({"demo.bin"});
    ASSERT_TRUE(chooses(tile_based));
    // A black column 7 beside a lit column 8 is the mark by which the test knows the tile-based
    // renderer.
    EXPECT_TRUE(
        sees([](const picture& shot) { return shows_game(shot) && shot.at(7, 100) == 0 && shot.at(8, 100) != 0; }));

    ASSERT_TRUE(tovi->hold_until("F12", [&] { return tovi->output().ends_with("cpu1-"); }));
    // While the debugger waits at its prompt there is no picture, which shows as a width of 0.
    EXPECT_EQ(tovi->screenshot().width, 0);
    tovi->type("q\n");

    for (const char* command : {load_rom, display}) {
        ASSERT_TRUE(chooses(command));
        ASSERT_TRUE(sees(shows_dialog));
        // With a game loaded, cancelling leads back to the game and not to the bar: the next
        // chooses waits for shows_game first.
        tovi->tap("Escape");
    }
    ASSERT_TRUE(sees(shows_game));
    EXPECT_EQ(status_after_sigterm(), 0) << tovi->errors();
    EXPECT_EQ(flights_in("demo.tbr"), 1) << "the cancelled load has not started the game again";
}

TEST_F(player, keeps_the_battery_when_a_mode_cannot_be_set)
{
    start({"demo.bin"});
    ASSERT_TRUE(chooses(display));
    ASSERT_TRUE(sees(shows_dialog));
    tovi->click(80, 114);  // a DGA driver, which this server does not have
    tovi->click(250, 152);
    EXPECT_EQ(tovi->exit_status(), 1);
    EXPECT_THAT(tovi->output(), testing::HasSubstr("Error setting graphics mode\n"));
    EXPECT_EQ(flights_in("demo.tbr"), 1);
}

TEST_F(player, needs_a_fresh_escape_to_quit_and_old_keys_do_not_reach_the_bar)
{
    start({"demo.bin"});
    ASSERT_TRUE(sees(shows_game));
    // These keys go to the running game. Were they kept for the bar, opening it in the next line
    // would carry out the quit.
    tovi->tap(quit);
    ASSERT_TRUE(chooses("x"));

    // Escape stays down across the return to the game and the flight to the right, which shows
    // that a key merely still held does not quit.
    tovi->key_down("Escape");
    ASSERT_TRUE(sees(shows_game));
    const int start = balloon();
    EXPECT_TRUE(presses_until("Right", [&](const picture& shot) { return balloon_x(shot) > start + 10; }));
    tovi->key_up("Escape");
    const int further = balloon();
    EXPECT_TRUE(presses_until("Left", [&](const picture& shot) { return balloon_x(shot) < further; }));
    ASSERT_FALSE(tovi->has_ended());

    tovi->hold_until("Escape", [&] { return tovi->has_ended(); });
    EXPECT_EQ(tovi->exit_status(), 0);
}

TEST_F(player, chooses_a_controller_which_is_there_at_the_next_start)
{
    constexpr int ok_y = 125, cancel_y = 147, calibrate_y = 169;
    // The rows are 8 pixels apart: type 7 lies at 92 + 56 = 148 and type 2 at 108.
    const auto row_y = [](int type) { return 92 + 8 * type; };
    // Each calibration screen's text begins further left.
    const auto asks = [](int text_x) {
        // Black at (300, 100) rules out the dialog. Grey at a column left of the earlier text,
        // such as 42 after 100, rules out the screen before.
        return [text_x](const picture& shot) { return shot.at(300, 100) == 0 && is_menu_grey(shot.at(text_x, 87)); };
    };
    start({"demo.bin"});
    ASSERT_TRUE(chooses(player1_control));
    ASSERT_TRUE(sees(shows_dialog));
    tovi->click(170, row_y(7));
    tovi->click(255, calibrate_y);
    ASSERT_TRUE(sees(asks(100)));
    ASSERT_TRUE(presses_until("x", asks(42)));
    ASSERT_TRUE(presses_until("x", asks(26)));
    ASSERT_TRUE(presses_until("x", shows_game));

    ASSERT_TRUE(chooses(player1_control));
    ASSERT_TRUE(sees(shows_dialog));
    tovi->click(170, row_y(2));
    tovi->click(255, cancel_y);
    EXPECT_EQ(status_after_sigterm(), 0) << tovi->errors();
    // The first byte is the calibrated type 7, and the cancelled type 2 has left no trace.
    EXPECT_THAT(read_bytes("tovi.ini"), ElementsAre(7, 0, 1, 0, 0, 0, 0, 0, 0, 0));

    start({"demo.bin"});
    ASSERT_TRUE(chooses(player1_control));
    EXPECT_TRUE(sees([&](const picture& shot) { return shows_dialog(shot) && !is_menu_grey(shot.at(170, row_y(7))); }));
    tovi->click(170, row_y(0));
    tovi->click(255, ok_y);
    EXPECT_EQ(status_after_sigterm(), 0);
    EXPECT_EQ(read_bytes("tovi.ini"), std::vector<u8>(10));
    EXPECT_THAT(read_text("tovi.cfg"), testing::HasSubstr("joytype = SW"));
}

TEST_F(player, can_quit_whatever_is_on_the_screen)
{
    start({});
    ASSERT_TRUE(sees([](const picture& shot) { return shot.width == 640; }));
    tovi->close_window();
    EXPECT_EQ(tovi->exit_status(), 0) << "the title";

    for (const char* keys : {"x", "Down Right Right Down Right", load_rom, display, restore_state, quit}) {
        start({});
        ASSERT_TRUE(passes_title());
        works_bar(keys);
        // This compares pointers, which works because the list holds quit itself. That command
        // ends the program on its own, so it gets no signal.
        EXPECT_EQ(keys == quit ? tovi->exit_status() : status_after_sigterm(), 0) << keys << tovi->errors();
    }

    start({});
    ASSERT_TRUE(passes_title());
    works_bar(player1_control);
    ASSERT_TRUE(sees(shows_dialog));
    tovi->click(170, 100);
    tovi->click(255, 169);
    ASSERT_TRUE(sees([](const picture& shot) { return !shows_bar(shot); }));
    EXPECT_EQ(status_after_sigterm(), 0) << "the calibration";
}

}  // namespace
