// Whatever stands where Tovi writes a file, the write neither waits nor replaces the running cartridge, and what was
// there stays as it was.
#include "common/log.h"
#include "machine/dumps.h"
#include "machine/log_files.h"
#include "machine/settings_file.h"
#include "platform/config_file.h"
#include "platform/files.h"
#include "support/machine_test.h"

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <sched.h>
#include <sstream>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct odd_place {
    const char* what;
    void (*make)(const fs::path& place);
    const char* cause;   // as the refusal says it
    const char* led_to;  // where a link led, which the refusal names too
};

const odd_place odd_places[]{
    {"a pipe", [](const fs::path& place) { mkfifo(place.c_str(), 0666); }, "is not a regular file", nullptr},
    {"a folder", [](const fs::path& place) { fs::create_directory(place); }, "is a folder", nullptr},
    {"a socket",
     [](const fs::path& place) {
         sockaddr_un address{.sun_family = AF_UNIX, .sun_path = {}};
         place.string().copy(address.sun_path, sizeof address.sun_path - 1);
         bind(socket(AF_UNIX, SOCK_STREAM, 0), reinterpret_cast<const sockaddr*>(&address), sizeof address);
     },
     "is not a regular file", nullptr},
    // A device is left out: a fault here would replace it, and root may.
    {"a link to a pipe",
     [](const fs::path& place) {
         mkfifo("elsewhere", 0666);
         fs::create_symlink("elsewhere", place);
     },
     "is not a regular file", "elsewhere"},
    {"a link to the cartridge", [](const fs::path& place) { fs::create_symlink("game.bin", place); },
     "is the running cartridge", "game.bin"},
    {"the cartridge under a second name", [](const fs::path& place) { fs::create_hard_link("game.bin", place); },
     "is the running cartridge", nullptr},
};

// Each says whether it wrote. What comes before is done before the odd place is made, so that the write itself meets
// it.
struct writer {
    const char* file;
    void (*before)();
    bool (*write)();
};

const writer writers[]{
    {"any.bin", [] {}, [] { return file_replace("any.bin", {std::vector<u8>(10, 1)}); }},
    {"segacd.log", [] {}, log_open_files},
    {"tovi.ini", [] {}, [] { return settings_open() && printed_by(settings_save).empty(); }},
    {"mainram.bin", [] {}, [] { return machine_dump(dump::ram); }},
    {"tovi.cfg", [] { printed_by(config_open); }, [] { return printed_by(config_save).empty(); }},
};

// What stands at a place: its kind, and the file itself, whichever of its names this is.
std::pair<fs::file_type, ino_t> identity_of(const fs::path& place)
{
    struct stat status {};
    lstat(place.c_str(), &status);
    return {fs::symlink_status(place).type(), status.st_ino};
}

std::string refusal_of(const char* file, const odd_place& place)
{
    return "cannot write " + std::string(file) +
           (place.led_to != nullptr ? std::string(", linked to ") + place.led_to : "") + ": " + place.cause + "\n";
}

}  // namespace

using working_files = machine_test;

TEST_F(working_files, a_file_that_is_no_regular_file_or_is_the_cartridge_is_not_written_and_nothing_waits)
{
    const std::vector<u8> cartridge = make_image();
    for (const writer& writer : writers) {
        for (const odd_place& place : odd_places) {
            load("game.bin", cartridge);
            writer.before();
            place.make(writer.file);
            const auto before = identity_of(writer.file);
            // A write that waits is ended by the alarm.
            EXPECT_EXIT((alarm(10), std::exit(writer.write() ? 1 : 0)), testing::ExitedWithCode(0),
                        testing::HasSubstr(refusal_of(writer.file, place)))
                << writer.file << " on " << place.what;
            EXPECT_EQ(identity_of(writer.file), before) << writer.file << " on " << place.what;
            EXPECT_EQ(read_bytes("game.bin"), cartridge) << writer.file << " on " << place.what;
            fs::remove_all(writer.file);
            fs::remove("elsewhere");
        }
    }
}

TEST_F(working_files, the_same_writes_succeed_in_a_plain_folder)
{
    for (const writer& writer : writers) {
        writer.before();
        EXPECT_TRUE(writer.write()) << writer.file;
    }
    EXPECT_EQ(read_text("segacd.log"), "start \n");
    EXPECT_EQ(read_bytes("tovi.ini").size(), 10U);
    log_close_files();
    EXPECT_THAT(drafts_in("."), testing::IsEmpty());
}

TEST_F(working_files, a_file_that_becomes_one_not_to_replace_while_its_draft_is_written_stays_as_it_is)
{
    const std::pair<const char*, void (*)()> changes[]{
        {"a folder", [] { fs::remove("any.bin"), fs::create_directory("any.bin"); }},
        {"a pipe", [] { fs::remove("any.bin"), mkfifo("any.bin", 0666); }},
        {"the running cartridge", [] { file_keep(kept_file::cartridge, "any.bin"); }},
    };
    for (const auto& [what, change] : changes) {
        write_text("any.bin", "old");
        const auto before = identity_of("any.bin");  // what stays for the cartridge
        file_draft draft = file_draft_begin("any.bin");
        ASSERT_NE(draft.stream, nullptr) << what;
        std::fputs("new", draft.stream);
        change();
        const auto after = identity_of("any.bin");
        EXPECT_FALSE(file_draft_finish(draft)) << what;
        EXPECT_FALSE(file_draft_close(draft)) << what;
        EXPECT_EQ(identity_of("any.bin"), after) << what;
        if (after == before) {
            EXPECT_EQ(read_text("any.bin"), "old") << what;
        }
        EXPECT_THAT(drafts_in("."), testing::IsEmpty()) << what;
        file_keep(kept_file::cartridge, "");
        fs::remove_all("any.bin");
    }
}

TEST_F(working_files, two_writers_of_one_file_each_have_a_draft_and_the_last_stands)
{
    file_draft first = file_draft_begin("any.bin");
    ASSERT_NE(first.stream, nullptr);
    std::fputs("first", first.stream);
    EXPECT_TRUE(file_replace("any.bin", {std::vector<u8>(3, '7')}));
    EXPECT_EQ(read_text("any.bin"), "777");
    EXPECT_EQ(drafts_in("."), std::vector{first.draft});
    EXPECT_TRUE(file_draft_finish(first));
    EXPECT_TRUE(file_draft_close(first));
    EXPECT_EQ(read_text("any.bin"), "first");
}

// The folder is held from the draft's start, so that the draft is put in its file's place there, or thrown away there,
// whatever stands at the folder's name by then.
TEST_F(working_files, a_draft_whose_folder_is_moved_takes_its_files_place_there_or_leaves_nothing)
{
    for (const bool finished : {true, false}) {
        fs::create_directory("A");
        fs::create_directory("C");
        write_text("A/save.tbr", "old");
        write_text("C/save.tbr", "other");
        file_draft draft = file_draft_begin("A/save.tbr");
        ASSERT_NE(draft.stream, nullptr);
        std::fputs("new", draft.stream);
        fs::rename("A", "B");
        fs::create_symlink("C", "A");
        EXPECT_EQ((!finished || file_draft_finish(draft)) && file_draft_close(draft), finished);
        EXPECT_EQ(read_text("B/save.tbr"), finished ? "new" : "old");
        EXPECT_EQ(read_text("C/save.tbr"), "other");
        EXPECT_THAT(drafts_in("B"), testing::IsEmpty());
        EXPECT_THAT(drafts_in("C"), testing::IsEmpty());
        for (const char* place : {"A", "B", "C"})
            fs::remove_all(place);
    }
}

namespace {

// A new file gets what the system gives a file made with mode 0666 beside it, under each umask and in a folder with a
// default ACL. An old file keeps its permissions and its ACL, which its draft takes only as it takes the file's place.
// Each difference is told.
std::string differences_from_the_system()
{
    std::ostringstream differences;
    differences << std::oct;
    const mode_t earlier = umask(0);
    for (const bool default_acl : {false, true}) {
        for (const mode_t mask : {077, 027, 002}) {
            const fs::path folder = (default_acl ? "acl-" : "plain-") + std::to_string(mask);
            fs::create_directory(folder);
            if (default_acl)
                set_acl(folder, {"u::rw", "u:65534:rw", "g::-", "m::rw", "o::-"}, true);
            umask(mask);
            close(open((folder / "beside").c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0666));
            file_replace(folder / "new", {std::vector<u8>(3, '7')});
            if (mode_of(folder / "new") != mode_of(folder / "beside") ||
                acl_of(folder / "new") != acl_of(folder / "beside"))
                differences << folder << ": " << mode_of(folder / "new") << " against " << mode_of(folder / "beside")
                            << (acl_of(folder / "new") == acl_of(folder / "beside") ? "\n" : ", and another ACL\n");
        }
    }
    umask(027);
    for (const mode_t mode : {0600, 0644, 0200, 04755}) {
        write_text("old.bin", "old");
        chmod("old.bin", mode);
        file_draft draft = file_draft_begin("old.bin");
        const unsigned while_written = mode_of(draft.draft);
        const bool written = file_draft_finish(draft) && file_draft_close(draft);
        if (!written || while_written != 0600 || mode_of("old.bin") != mode)
            differences << "old.bin of " << mode << ": " << mode_of("old.bin") << ", " << while_written
                        << " while written\n";
    }
    set_acl("old.bin", {"u::rw", "u:65534:rw", "g::-", "m::rw", "o::-"});
    const std::string acl = acl_of("old.bin");
    file_replace("old.bin", {std::vector<u8>(3, '7')});
    if (acl_of("old.bin").empty() || acl_of("old.bin") != acl)
        differences << "old.bin lost its ACL\n";
    umask(earlier);
    return differences.str();
}

void compare_with_the_system_without_proc()
{
    if (!take_proc_away() || access("/proc/self", F_OK) == 0)
        _exit(2);
    const std::string differences = differences_from_the_system();
    std::fputs(differences.c_str(), stderr);
    // Without the exit handlers: the leak checker's would look for /proc.
    _exit(differences.empty() ? 0 : 1);
}

}  // namespace

TEST_F(working_files, a_file_gets_what_the_system_would_give_it)
{
    EXPECT_EQ(differences_from_the_system(), "");
}

TEST_F(working_files, a_file_gets_what_the_system_would_give_it_also_without_proc)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can take /proc away, in a mount namespace of the test's own";
    EXPECT_EXIT(compare_with_the_system_without_proc(), testing::ExitedWithCode(0), testing::StrEq(""));
}

namespace {

// Another program holds the file: by a lock, or by a lease, as a file server does. Anyone's opening of the file breaks
// a lease: the system tells the holder, who gives it up.
struct hold {
    const char* what;
    bool (*take)(int file);
    bool without_proc;
    unsigned mode_after;  // of a file of 0640
    bool kept;
};

int leased = -1;
bool broken = false;

bool take_lease(int file)
{
    leased = file;
    std::signal(SIGIO, [](int) {
        broken = true;
        fcntl(leased, F_SETLEASE, F_UNLCK);
    });
    return fcntl(file, F_SETLEASE, F_WRLCK) == 0;
}

const hold holds[]{
    {"a lock", [](int file) { return flock(file, LOCK_EX) == 0; }, false, 0640, true},
    {"a lease", take_lease, false, 0640, true},
    // Where the file must be opened to read its ACL, the write still goes ahead, and the group is given nothing of a
    // file whose ACL could not be read.
    {"a lease, without /proc", take_lease, true, 0600, false},
};

void replace_without_proc()
{
    if (!take_proc_away())
        _exit(2);
    _exit(file_replace("any.bin", {std::vector<u8>(3, '7')}) ? 0 : 1);
}

}  // namespace

TEST_F(working_files, a_write_neither_waits_for_another_program_that_holds_the_file_nor_breaks_its_lease)
{
    for (const hold& held : holds) {
        if (held.without_proc && geteuid() != 0)
            continue;  // only root can take /proc away
        write_text("any.bin", "old");
        chmod("any.bin", 0640);
        std::array<int, 2> taken{}, told{};
        ASSERT_EQ(pipe(taken.data()), 0);
        ASSERT_EQ(pipe(told.data()), 0);
        const pid_t holder = fork();
        if (holder == 0) {
            const int file = open("any.bin", O_RDONLY);
            char answer = held.take(file) ? 'y' : 'n';
            std::ignore = write(taken[1], &answer, 1);
            std::ignore = read(told[0], &answer, 1);
            const int lease = fcntl(file, F_GETLEASE);
            answer = !broken && (lease == F_WRLCK || held.take != take_lease) ? 'y' : 'n';
            std::ignore = write(taken[1], &answer, 1);
            _exit(0);
        }
        char answer = 0;
        ASSERT_EQ(read(taken[0], &answer, 1), 1);
        ASSERT_EQ(answer, 'y') << held.what;
        if (held.without_proc) {
            EXPECT_EXIT(replace_without_proc(), testing::ExitedWithCode(0), testing::StrEq("")) << held.what;
        } else {
            EXPECT_EQ(alerts_of([] { EXPECT_TRUE(file_replace("any.bin", {std::vector<u8>(3, '7')})); }), "")
                << held.what;
        }
        EXPECT_EQ(read_text("any.bin"), "777") << held.what;
        EXPECT_EQ(mode_of("any.bin"), held.mode_after) << held.what;
        ASSERT_EQ(write(told[1], &answer, 1), 1);
        ASSERT_EQ(read(taken[0], &answer, 1), 1);
        EXPECT_EQ(answer == 'y', held.kept) << held.what;
        waitpid(holder, nullptr, 0);
        for (const int end : {taken[0], taken[1], told[0], told[1]})
            close(end);
    }
}

TEST_F(working_files, distinct_files_have_distinct_drafts_whatever_the_length_of_their_names)
{
    // A draft keeps 200 bytes of its file's name, and of a name that is text, the whole characters among them.
    const auto letters = [](std::string text, const char* letter, int times) {
        for (int time = 0; time < times; ++time)
            text += letter;
        return text;
    };
    const std::pair<std::string, std::size_t> names[]{
        {std::string(251, 'n'), 200},
        {letters("", "\xC3\xA9", 125), 200},
        {letters("", "\xE3\x81\x82", 70), 198},       // of three bytes each
        {letters("n", "\xF0\x9F\x8E\x88", 60), 197},  // of four
        {std::string(201, '\xA9'), 200},
        {std::string(240, '\x80'), 200},
        {'\xC3' + std::string(230, '\xA9'), 200},
    };
    for (const auto& [name, kept] : names) {
        file_draft battery = file_draft_begin(name + ".tbr");
        file_draft state = file_draft_begin(name + ".tsn");
        ASSERT_NE(battery.stream, nullptr);
        ASSERT_NE(state.stream, nullptr);
        EXPECT_NE(battery.draft, state.draft);
        EXPECT_LE(battery.draft.size(), 255U);
        EXPECT_TRUE(battery.draft.starts_with(".tovi-" + name.substr(0, kept) + "."));
        std::fputs("battery", battery.stream);
        std::fputs("state", state.stream);
        EXPECT_TRUE(file_draft_finish(state) && file_draft_close(state));
        EXPECT_TRUE(file_draft_finish(battery) && file_draft_close(battery));
        EXPECT_EQ(read_text(name + ".tbr"), "battery");
        EXPECT_EQ(read_text(name + ".tsn"), "state");
    }
    EXPECT_THAT(drafts_in("."), testing::IsEmpty());
}

TEST_F(working_files, a_link_is_followed_to_the_file_that_it_names_even_one_not_there_yet)
{
    fs::create_directory("saves");
    fs::create_directory("shared");
    fs::create_symlink("../shared/game.tbr", "saves/game.tbr");
    fs::create_symlink("saves/game.tbr", "game.tbr");
    fs::create_symlink("saves", "via");
    EXPECT_TRUE(file_replace("game.tbr", {std::vector<u8>(3, '7')}));
    EXPECT_TRUE(fs::is_symlink("game.tbr") && fs::is_symlink("saves/game.tbr"));
    EXPECT_EQ(read_text("shared/game.tbr"), "777");
    // A link to a folder on the way, and a way back out of the folder that it names.
    EXPECT_TRUE(file_replace("via/game.tbr", {std::vector<u8>(3, '8')}));
    EXPECT_EQ(read_text("shared/game.tbr"), "888");
    EXPECT_THAT(drafts_in("shared"), testing::IsEmpty());

    // A refusal names the file asked for, and where the links led.
    const std::pair<const char*, const char*> refused[]{
        {"../nowhere/game.tsn",
         "cannot write saves/game.tsn, linked to saves/../nowhere/game.tsn: No such file or directory\n"},
        {"game.tsn", "cannot write saves/game.tsn: Too many levels of symbolic links\n"},
        {"../shared", "cannot write saves/game.tsn, linked to saves/../shared: is a folder\n"},
    };
    for (const auto& [link, refusal] : refused) {
        fs::create_symlink(link, "saves/game.tsn");
        EXPECT_EQ(alerts_of([] { EXPECT_FALSE(file_replace("saves/game.tsn", {std::vector<u8>(3, '7')})); }), refusal);
        EXPECT_EQ(fs::read_symlink("saves/game.tsn"), link);
        fs::remove("saves/game.tsn");
    }

    // The kernel follows a chain of 40 links, and no longer one.
    for (const int length : {40, 41}) {
        fs::path next = "end.tbr";
        for (int link = length; link > 0; --link) {
            const fs::path place = "chain" + std::to_string(link);
            fs::create_symlink(next, place);
            next = place;
        }
        const std::string refusal = alerts_of([&] { file_replace(next, {std::vector<u8>(3, '7')}); });
        EXPECT_EQ(refusal, length == 40 ? "" : "cannot write chain1: Too many levels of symbolic links\n");
        EXPECT_EQ(read_text("end.tbr"), length == 40 ? "777" : "") << length;
        for (int link = 1; link <= length; ++link)
            EXPECT_TRUE(fs::is_symlink("chain" + std::to_string(link)));
        for (int link = 1; link <= length; ++link)
            fs::remove("chain" + std::to_string(link));
        fs::remove("end.tbr");
    }
}

TEST_F(working_files, the_sweep_takes_only_the_drafts_that_no_live_writer_holds)
{
    // Left by runs killed as they wrote, also of files whose names are not text, and by one of this version.
    for (const std::string& file : {std::string("game.tbr"), std::string(201, '\xA9') + ".tbr",
                                    std::string(240, '\x80') + ".bin", '\xC3' + std::string(230, '\xA9')}) {
        if (const pid_t killed = fork(); killed == 0) {
            file_draft draft = file_draft_begin(file);
            std::fputs("half", draft.stream);
            std::fflush(draft.stream);
            raise(SIGKILL);
        } else {
            waitpid(killed, nullptr, 0);
        }
    }
    ASSERT_EQ(drafts_in(".").size(), 4U);
    write_text(".tovi-game.tsn.4242-0.new", "killed");
    // Not drafts, or not files: the forms of earlier versions were never held, so none could be told from a player's.
    write_text("target", "kept");
    fs::create_symlink("target", ".tovi-link.bin.4242-1.new");
    mkfifo(".tovi-pipe.bin.4242-2.new", 0666);
    fs::create_directory(".tovi-folder.bin.4242-3.new");
    for (const char* kept : {".tovi-notes.txt", ".tovi-notes.new", ".tovi-12.new", ".tovi-notes.bin.new", "game.new"})
        write_text(kept, "kept");

    // A live writer in another process, which holds its draft until it is told to finish.
    std::array<int, 2> started{}, told{};
    ASSERT_EQ(pipe(started.data()), 0);
    ASSERT_EQ(pipe(told.data()), 0);
    const pid_t writer = fork();
    if (writer == 0) {
        file_draft draft = file_draft_begin("live.bin");
        std::fputs("live", draft.stream);
        char go = 0;
        std::ignore = write(started[1], &go, 1);
        std::ignore = read(told[0], &go, 1);
        _exit(file_draft_finish(draft) && file_draft_close(draft) ? 0 : 1);
    }
    char go = 0;
    ASSERT_EQ(read(started[0], &go, 1), 1);
    const std::vector<std::string> before = drafts_in(".");

    file_sweep_drafts(".");
    std::vector<std::string> left;
    for (const fs::directory_entry& entry : fs::directory_iterator("."))
        left.push_back(entry.path().filename().string());
    std::ranges::sort(left);
    std::vector<std::string> expected{".tovi-12.new",
                                      ".tovi-folder.bin.4242-3.new",
                                      ".tovi-link.bin.4242-1.new",
                                      ".tovi-notes.bin.new",
                                      ".tovi-notes.new",
                                      ".tovi-notes.txt",
                                      ".tovi-pipe.bin.4242-2.new",
                                      "game.new",
                                      "target"};
    for (const std::string& draft : before) {
        if (draft.starts_with(".tovi-live.bin."))
            expected.push_back(draft);
    }
    std::ranges::sort(expected);
    EXPECT_EQ(left, expected);
    EXPECT_EQ(expected.size(), 10U) << "the live writer's draft";

    ASSERT_EQ(write(told[1], &go, 1), 1);
    int status = -1;
    waitpid(writer, &status, 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(read_text("live.bin"), "live");
    EXPECT_EQ(read_text("target"), "kept");
}

TEST_F(working_files, a_log_that_a_full_disk_stops_says_so_once)
{
    const auto fill_the_log = [] {
        const rlimit limit{4096, 4096};  // a write beyond it fails, as on a full disk
        setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, SIG_IGN);
        if (!log_open_files())
            _exit(1);
        for (int line = 0; line < 1000; ++line)
            log_write(scd_log_file, "main cpu- write into gatearray  gatenum = %x gatedata = %x\n", line, line);
        log_close_files();
        _exit(0);
    };
    EXPECT_EXIT(fill_the_log(), testing::ExitedWithCode(0),
                testing::StrEq("cannot write segacd.log: File too large\n"));
    EXPECT_EQ(fs::file_size("segacd.log"), 4096U);
}

TEST_F(working_files, a_configuration_that_the_library_cannot_take_is_left_as_it_is)
{
    struct left_alone {
        std::string text;
        const char* complaint;  // at start
        const char* cause;      // when it is not written
    };
    const left_alone cases[]{
        {"[joystick]\njoytype = \x9d\n", "tovi.cfg is not text, and is left as it is.\n", "is not text"},
        {std::string("[joystick]\0\n", 12), "tovi.cfg is not text, and is left as it is.\n", "is not text"},
        {"[button]\nOK = \xC3", "tovi.cfg is not text, and is left as it is.\n", "is not text"},
        {std::string(64 * 1024 + 1, '#'), "tovi.cfg is too large, and is left as it is.\n", "is too large"},
        {"[button]\nOK = D'accord \xC3\xA9t\xC3\xA9\n", "", nullptr},
    };
    for (const auto& [text, complaint, cause] : cases) {
        write_text("tovi.cfg", text);
        EXPECT_EQ(printed_by(config_open), complaint);
        set_config_string("joystick", "joytype", "NONE");
        EXPECT_EQ(alerts_of([] { EXPECT_EQ(printed_by(config_save), ""); }),
                  cause == nullptr ? "" : "cannot write tovi.cfg: " + std::string(cause) + ", and is left as it is\n");
        EXPECT_EQ(read_text("tovi.cfg") == text, cause != nullptr) << complaint;
    }

    // The largest that is read, which the library would write back larger.
    const std::string largest(64 * 1024, '#');
    write_text("tovi.cfg", largest);
    EXPECT_EQ(printed_by(config_open), "");
    set_config_string("joystick", "joytype", "NONE");
    EXPECT_EQ(alerts_of([] { EXPECT_EQ(printed_by(config_save), ""); }),
              "cannot write tovi.cfg: would be too large to read at the next start, and is left as it is\n");
    EXPECT_TRUE(read_text("tovi.cfg") == largest) << "the file left as it is";
    EXPECT_EQ(printed_by(config_open), "");

    fs::remove("tovi.cfg");
    fs::create_directory("tovi.cfg");
    EXPECT_EQ(printed_by(config_open), "cannot open file.\n");
    EXPECT_EQ(alerts_of([] { EXPECT_EQ(printed_by(config_save), ""); }),
              "cannot write tovi.cfg: could not be read at start, and is left as it is\n");
    EXPECT_TRUE(fs::is_directory("tovi.cfg"));
}

TEST_F(working_files, a_file_that_is_no_regular_file_is_not_opened_to_be_read)
{
    // Another program waits to write into a pipe, which it may do only once someone opens the pipe to read.
    mkfifo("game.tbr", 0666);
    fs::create_symlink("game.tbr", "linked.tbr");
    const pid_t writer = fork();
    if (writer == 0)
        _exit(open("game.tbr", O_WRONLY) >= 0 ? 0 : 1);
    std::string state;
    for (int look = 0; look < 1000 && state != "S"; ++look) {  // asleep in the opening
        usleep(10'000);
        std::ifstream(fs::path("/proc") / std::to_string(writer) / "stat") >> state >> state >> state;
    }
    EXPECT_EQ(file_read("game.tbr", 100), std::nullopt);
    EXPECT_EQ(file_read("linked.tbr", 100), std::nullopt);
    usleep(100'000);
    EXPECT_EQ(waitpid(writer, nullptr, WNOHANG), 0) << "the writer was let go on";
    close(open("game.tbr", O_RDONLY | O_NONBLOCK));
    waitpid(writer, nullptr, 0);
}

TEST_F(working_files, a_file_made_after_the_running_cartridge_was_removed_is_written)
{
    write_text("game.bin", "cartridge");
    file_keep(kept_file::cartridge, "game.bin");
    fs::remove("game.bin");               // as a rebuild of the cartridge does
    for (int dump = 0; dump < 3; ++dump)  // each after the first replaces a file made since
        EXPECT_TRUE(file_replace("mainram.bin", {std::vector<u8>(3, '7')})) << dump;
    file_keep(kept_file::cartridge, "");
}

namespace {

// Runs the action as the first process of a namespace of its own, as in a container, where every run has the same
// number; says how it ended.
int run_as_first_process(void (*action)())
{
    const pid_t outer = fork();
    if (outer == 0) {
        if (unshare(CLONE_NEWPID) != 0)
            _exit(2);
        const pid_t inner = fork();
        if (inner == 0) {
            action();
            _exit(getpid() == 1 ? 0 : 3);
        }
        int status = -1;
        waitpid(inner, &status, 0);
        _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 4);
    }
    int status = -1;
    waitpid(outer, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST_F(working_files, a_killed_runs_draft_is_swept_where_every_run_has_the_same_process_number)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can start a run in a namespace of its own";
    // A run that ends as it writes, without a word: as one that is killed.
    ASSERT_EQ(run_as_first_process([] {
                  file_draft draft = file_draft_begin("game.tbr");
                  std::fputs("half", draft.stream);
                  std::fflush(draft.stream);
              }),
              0);
    const std::vector<std::string> left = drafts_in(".");
    ASSERT_EQ(left.size(), 1U);
    EXPECT_THAT(left[0], testing::StartsWith(".tovi-game.tbr.1-"));
    EXPECT_EQ(run_as_first_process([] { file_sweep_drafts("."); }), 0);
    EXPECT_THAT(drafts_in("."), testing::IsEmpty());
}
