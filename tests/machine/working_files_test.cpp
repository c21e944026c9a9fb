// Whatever stands where Tovi writes a file, the write neither waits nor replaces the running cartridge, and what was
// there stays as it was.
#include "machine/dumps.h"
#include "machine/log_files.h"
#include "machine/settings_file.h"
#include "platform/config_file.h"
#include "platform/files.h"
#include "support/machine_test.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct odd_place {
    const char* what;
    void (*make)(const fs::path& place);
};

const odd_place odd_places[]{
    {"a pipe", [](const fs::path& place) { mkfifo(place.c_str(), 0666); }},
    {"a folder", [](const fs::path& place) { fs::create_directory(place); }},
    {"a socket",
     [](const fs::path& place) {
         sockaddr_un address{.sun_family = AF_UNIX, .sun_path = {}};
         place.string().copy(address.sun_path, sizeof address.sun_path - 1);
         bind(socket(AF_UNIX, SOCK_STREAM, 0), reinterpret_cast<const sockaddr*>(&address), sizeof address);
     }},
    // A device is left out: a fault here would replace it, and root may.
    {"a link to a pipe",
     [](const fs::path& place) {
         mkfifo("elsewhere", 0666);
         fs::create_symlink("elsewhere", place);
     }},
    {"a link to the cartridge", [](const fs::path& place) { fs::create_symlink("game.bin", place); }},
    {"the cartridge under a second name", [](const fs::path& place) { fs::create_hard_link("game.bin", place); }},
};

// Each says whether it wrote.
struct writer {
    const char* file;
    bool (*write)();
};

const writer writers[]{
    {"any.bin", [] { return file_replace("any.bin", {std::vector<u8>(10, 1)}); }},
    {"segacd.log", log_open_files},
    {"tovi.ini", [] { return settings_open() && printed_by(settings_save).empty(); }},
    {"mainram.bin", [] { return machine_dump(dump::ram); }},
    {"tovi.cfg",
     [] {
         const std::string opened = printed_by(config_open);
         return opened.empty() && printed_by(config_save).empty();
     }},
};

fs::file_type type_of(const fs::path& place)
{
    return fs::symlink_status(place).type();
}

}  // namespace

using working_files = machine_test;

TEST_F(working_files, a_file_that_is_no_regular_file_or_is_the_cartridge_is_not_written_and_nothing_waits)
{
    const std::vector<u8> cartridge = make_image();
    for (const writer& writer : writers) {
        for (const odd_place& place : odd_places) {
            load("game.bin", cartridge);
            place.make(writer.file);
            const fs::file_type before = type_of(writer.file);
            // A write that waits is ended by the alarm.
            EXPECT_EXIT((alarm(10), std::exit(writer.write() ? 1 : 0)), testing::ExitedWithCode(0), "")
                << writer.file << " on " << place.what;
            EXPECT_EQ(type_of(writer.file), before) << writer.file << " on " << place.what;
            EXPECT_EQ(read_bytes("game.bin"), cartridge) << writer.file << " on " << place.what;
            fs::remove_all(writer.file);
            fs::remove("elsewhere");
        }
    }
}

TEST_F(working_files, the_same_writes_succeed_in_a_plain_folder)
{
    for (const writer& writer : writers)
        EXPECT_TRUE(writer.write()) << writer.file;
    EXPECT_EQ(read_text("segacd.log"), "start \n");
    EXPECT_EQ(read_bytes("tovi.ini").size(), 10U);
    log_close_files();
    EXPECT_EQ(std::distance(fs::directory_iterator("."), {}), 6) << "no drafts are left";
}

TEST_F(working_files, a_draft_that_a_killed_write_left_is_taken_up_by_the_next)
{
    write_text(".tovi-any.bin.new", "what a killed run left");
    fs::permissions(".tovi-any.bin.new", fs::perms::owner_read);
    ASSERT_TRUE(file_replace("any.bin", {std::vector<u8>(3, 7)}));
    EXPECT_EQ(read_bytes("any.bin"), std::vector<u8>(3, 7));
    EXPECT_FALSE(fs::exists(".tovi-any.bin.new"));
    EXPECT_EQ(fs::status("any.bin").permissions() & fs::perms::owner_write, fs::perms::owner_write);
}

TEST_F(working_files, a_second_writer_of_the_same_file_gives_way_at_once)
{
    file_draft first = file_draft_begin("any.bin");
    ASSERT_NE(first.stream, nullptr);
    std::fputs("first", first.stream);
    EXPECT_FALSE(file_replace("any.bin", {std::vector<u8>(3, 7)}));
    EXPECT_TRUE(file_draft_finish(first));
    EXPECT_TRUE(file_draft_close(first));
    EXPECT_EQ(read_text("any.bin"), "first");
}

TEST_F(working_files, a_configuration_that_the_library_cannot_take_is_left_as_it_is)
{
    const std::pair<std::string, const char*> cases[]{
        {"[joystick]\njoytype = \x9d\n", "tovi.cfg is not text, and is left as it is.\n"},
        {std::string("[joystick]\0\n", 12), "tovi.cfg is not text, and is left as it is.\n"},
        {"[button]\nOK = \xC3", "tovi.cfg is not text, and is left as it is.\n"},
        {std::string(64 * 1024 + 1, '#'), "tovi.cfg is too large, and is left as it is.\n"},
        {"[button]\nOK = D'accord \xC3\xA9t\xC3\xA9\n", ""},
    };
    for (const auto& [text, complaint] : cases) {
        write_text("tovi.cfg", text);
        EXPECT_EQ(printed_by(config_open), complaint);
        set_config_string("joystick", "joytype", "NONE");
        EXPECT_EQ(printed_by(config_save), "");
        EXPECT_EQ(read_text("tovi.cfg") == text, *complaint != '\0') << complaint;
    }
}
