/*
 * Calls the menu entries' procedures directly, without drawing a menu, and checks the settings,
 * files and pixels that they change. Entries are found by their texts along a path, so a renamed
 * entry fails its test. The return values matter: D_CLOSE closes the bar, and D_REDRAW keeps it
 * open. Settings are globals, and several tests depend on the order of their cases.
 */
#include "common/log.h"
#include "frontend/calibration.h"
#include "frontend/menus.h"
#include "machine/io_area.h"
#include "platform/dialogs.h"
#include "support/machine_test.h"
#include "video/vdp_registers.h"

#include <set>

namespace {

// "Options>Version>&Japan"
int choose(const MENU* menu, std::string_view path)
{
    // Without a mark this is npos, and substr then gives the whole rest as the last part.
    // Otherwise the search goes on in the child menu with what follows the mark.
    const std::size_t mark = path.find('>');
    for (; menu->text != nullptr; ++menu) {
        if (menu->text == path.substr(0, mark))
            return mark == path.npos ? menu->proc() : choose(menu->child, path.substr(mark + 1));
    }
    // Callers expect D_CLOSE or D_REDRAW, so this value fails their checks as well.
    ADD_FAILURE() << "no entry " << path;
    return D_O_K;
}

// Goes through the submenus too. A text in `except` leaves out that entry with all below it, at
// any depth. Entries with neither a child nor a procedure, such as separators, are passed over.
void choose_all(const MENU* menu, const std::set<std::string>& except)
{
    for (; menu->text != nullptr; ++menu) {
        if (except.contains(menu->text))
            continue;
        if (menu->child != nullptr) {
            choose_all(menu->child, except);
        } else if (menu->proc != nullptr) {
            EXPECT_THAT(menu->proc(), testing::AnyOf(D_CLOSE, D_REDRAW)) << menu->text;
        }
    }
}

using menu = machine_test;

TEST_F(menu, every_command_is_safe_before_there_is_a_cartridge)
{
    start_empty_machine();
    // These wait for the player, or end the program: the real program's tests have them.
    const std::set<std::string> interactive{"Load Rom", "&Not Available", "Quit\t", "Control", "Display"};
    choose_all(main_menu, interactive);
    choose_all(segacd_menu, interactive);
    // No command may have made the program believe that a cartridge is there.
    EXPECT_FALSE(rom_loaded);
}

TEST_F(menu, each_choice_reaches_its_setting)
{
    const struct {
        const MENU* menu;
        const char* path;
        // The lambdas capture nothing, so they convert to plain function pointers that read the
        // globals.
        bool (*holds)();
    } cases[]{
        {main_menu, "Cpu>Z80 Interupt>disable", [] { return z80_int_disabled; }},
        {main_menu, "Cpu>Z80 Interupt>enable", [] { return !z80_int_disabled; }},
        {main_menu, "Cpu>H Interupt>enable", [] { return hint_enabled; }},
        {main_menu, "Cpu>Raster Fx>disable", [] { return !hint_enabled; }},
        {main_menu, "Cpu>Raster Fx>enable", [] { return hint_enabled; }},
        {main_menu, "Cpu>H Interupt>disable", [] { return !hint_enabled; }},
        {main_menu, "Cpu>Debugger", [] { return !dbg_idle; }},
        {main_menu, "Cpu>Reset Main 68000 Cpu", [] { return m68k_main_context.registers[3] == 0; }},
        {main_menu, "Cpu>Reset Z80 Cpu", [] { return !z80_running; }},
        {main_menu, "Options>Version>&Europe", [] { return console_region == market::europe; }},
        {main_menu, "Options>Frame Rate>Auto", [] { return auto_frame_skip; }},
        {main_menu, "Options>Frame Rate>4", [] { return frame_skip == 6 && !auto_frame_skip; }},
        {main_menu, "Options>GFX Engine>Tile based", [] { return gfx_engine == renderer::tile_based; }},
        {segacd_menu, "Bios Version>Mega Cd Japan Ver 1.00",
         [] { return scd_bios_choice == 2 && console_region == market::japan; }},
        {segacd_menu, "log file>enable", [] { return scd_log_enabled; }},
        {player2_menu, "keyboard", [] { return pad2_joystick == pad_on_keyboard; }},
    };
    // Gives the two resets and the choice of the keyboard something to change, since each setting
    // has to be wrong beforehand.
    m68k_main_context.registers[3] = pad2_joystick = 1;
    z80_running = true;
    for (const auto& c : cases) {
        // The cases build on each other: every choice must change something, so "disable" has to
        // come before "enable" for the Z80. The H interrupt and the raster effects switch the same
        // flag, and their four cases take turns turning it on and off.
        EXPECT_FALSE(c.holds()) << c.path;
        EXPECT_EQ(choose(c.menu, c.path), D_CLOSE) << c.path;
        EXPECT_TRUE(c.holds()) << c.path;
    }
}

TEST_F(menu, the_rate_entries_only_close_the_bar)
{
    const auto settings = [] {
        // The tuple holds copies, so `before` keeps the old values while the entries run.
        return std::tuple{frame_skip, auto_frame_skip, gfx_engine, console_region, z80_running};
    };
    const auto before = settings();
    for (const char* path : {"Sound>Rate>11025", "Sound>Rate>22050", "Sound>Rate>44100"}) {
        EXPECT_EQ(choose(main_menu, path), D_CLOSE) << path;
        EXPECT_EQ(settings(), before) << path;
    }
}

TEST_F(menu, the_bar_marks_the_frame_rate_in_force)
{
    // Found by position, so this line has to follow if entries are moved in the main menu or in
    // its third submenu.
    const MENU* const frame_rate_menu = main_menu[2].child[3].child;
    // Automatic skipping wins over the number beside it, and a number without an entry leaves
    // nothing marked.
    for (const auto& [automatic, skip, expected] : {std::tuple{true, 4, "Auto"}, {false, 4, "3"}, {false, 10, ""}}) {
        auto_frame_skip = automatic;
        frame_skip = skip;
        gui_mark_frame_rate();
        std::string marked;
        // Joins the texts of all marked entries, so a mark left over from the round before would
        // show, as in "Auto3".
        for (const MENU* entry = frame_rate_menu; entry->text != nullptr; ++entry)
            marked += entry->flags == D_SELECTED ? entry->text : "";
        EXPECT_EQ(marked, expected);
    }
}

// Without a graphics driver the texts are centred on column 0, so only their right halves show.
TEST_F(menu, a_joystick_button_leads_an_analog_stick_through_the_calibration)
{
    joy[0].button[1].b = 1;
    // Characters are 8 pixels wide and half of each text is visible, which makes 4 columns a
    // character. With 21 characters, column 83 is the last one drawn and column 84 is empty.
    for (const auto& [answer, last_text_ends] : {std::pair{KEY_D, 21 * 4}, {KEY_A, 34 * 4}}) {
        hold_keys({answer});
        gui_calibrate_joystick_by_keyboard();
        EXPECT_NE(getpixel(screen, last_text_ends - 1, 80), 0);
        EXPECT_EQ(getpixel(screen, last_text_ends, 80), 0);
    }
    // The joystick state is global and would stay pressed for later tests.
    joy[0].button[1].b = 0;
}

TEST_F(menu, each_dump_writes_its_memory_or_keeps_the_bar_open)
{
    const struct {
        const MENU* menu;
        const char *path, *file;
        std::size_t length;
        // A reference to the memory itself, through which the loop marks the byte that must come
        // first in the file.
        u8& first_byte;
    } cases[]{
        {main_menu, "Cpu>Dump Ram", "mainram.bin", 65536, work_ram[0]},
        {main_menu, "Cpu>Dump Rom", "rom.bin", 0x202, rom_image[0]},
        {main_menu, "Cpu>Dump Cram", "cram.bin", 127, cram[0]},
        {main_menu, "Cpu>Dump Vram", "vram.bin", 65536, vram[0]},
        {main_menu, "Cpu>Dump Vsram", "vsram.bin", 127, vsram[0]},
        {main_menu, "Cpu>Dump z80 ram", "z80.bin", 65535, z80_ram[0]},
        {segacd_menu, "Dump Sub Cpu Program Ram", "scdram.bin", 524287, scd_prg_ram[0]},
        {segacd_menu, "Dump Word Ram 1m Bank 0", "wramb0.bin", 131071, scd_word_ram_1m_bank0[0]},
        {segacd_menu, "Dump Word Ram 1m Bank 1", "wramb1.bin", 131071, scd_word_ram_1m_bank1[0]},
        {segacd_menu, "Dump Word Ram 2m", "wram2m.bin", 262143, scd_word_ram_2m[0]},
    };
    // Each case has a mark of its own, so a file with another memory's contents does not pass. It
    // moves on in the comparison below.
    for (u8 mark = 1; const auto& c : cases) {
        c.first_byte = mark;
        EXPECT_EQ(choose(c.menu, c.path), D_CLOSE) << c.path;
        // Stops the test on a wrong length, since the next line reads the first byte and an empty
        // file has none.
        ASSERT_EQ(read_bytes(c.file).size(), c.length) << c.path;
        EXPECT_EQ(read_bytes(c.file)[0], mark++) << c.path;

        std::filesystem::remove(c.file);
        // The dump now goes to a device that takes no data, and the failure must both be printed
        // and keep the bar open.
        std::filesystem::create_symlink("/dev/full", c.file);
        EXPECT_EQ(printed_by([&] { EXPECT_EQ(choose(c.menu, c.path), D_REDRAW); }), "cannot open file.\n") << c.path;
    }
}

// Draws the text into a bitmap of its own, in the dialog's colours, and compares it row by row
// with the screen at that place. Both colours must match, so a text of spaces tests for empty
// background. Rows are compared as bytes, which are pixels at a depth of 8 bits.
bool screen_reads(int x, int y, const char* text)
{
    BITMAP* expected = create_bitmap(text_length(font, text), 8);
    textout_ex(expected, font, text, 0, 0, dialog_dark_colour, dialog_light_colour);
    bool same = true;
    for (int row = 0; row < expected->h; ++row)
        same &= std::equal(expected->line[row], expected->line[row] + expected->w, screen->line[y + row] + x);
    destroy_bitmap(expected);
    return same;
}

TEST_F(menu, the_register_views_put_each_number_in_its_place)
{
    // Known values in registers of the right column show that number and value stand side by side
    // there too.
    scd_gate_regs[24] = 200;
    EXPECT_EQ(choose(main_menu, "Cpu>View Gate Array"), D_REDRAW);
    EXPECT_TRUE(screen_reads(100, 50, "3") && screen_reads(120, 50, "65"));
    EXPECT_TRUE(screen_reads(200, 140, "24") && screen_reads(220, 140, "200"));

    vdp_regs[14] = 7;
    EXPECT_EQ(choose(main_menu, "Cpu>View Genesis Registers"), D_REDRAW);
    EXPECT_TRUE(screen_reads(100, 20, "1") && screen_reads(120, 20, "100"));
    EXPECT_TRUE(screen_reads(200, 30, "14") && screen_reads(220, 30, "7"));
    // The list must have ended above these rows, with no number drawn past the last register.
    EXPECT_TRUE(screen_reads(200, 130, "     ") && screen_reads(200, 140, "     "));
}

TEST_F(menu, a_headers_odd_bytes_cannot_upset_the_message_box)
{
    std::vector<u8> image = make_image();
    // The four bytes are 41, 1B, 83 and F0. The letter stays, while the control character and the
    // two bytes above 7F each become a question mark.
    put_words(image, 0x120, {'A' << 8 | 0x1B, 0x83F0});
    load("game.bin", image);
    EXPECT_EQ(alerts_of([] { choose(main_menu, "File>View Rom Info"); }), "A???\n");
}

}  // namespace
