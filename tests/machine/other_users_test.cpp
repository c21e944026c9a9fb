// Another user of the machine, who may add files and links to a shared folder, or own a folder that the player writes
// in, can neither aim the player's writes at another file, nor read a private file's draft, nor leave the player's
// drafts where no sweep takes them. The player is a user too, not root.
#include "platform/files.h"
#include "support/scratch.h"
#include "support/users.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <iomanip>
#include <random>
#include <sstream>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr fs::perms shared = fs::perms::all | fs::perms::sticky_bit;
constexpr fs::perms usual = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec;

void make_folder(const fs::path& folder, uid_t owner, fs::perms mode)
{
    fs::create_directory(folder);
    std::ignore = chown(folder.c_str(), owner, owner);
    fs::permissions(folder, mode);
}

void make_file(const fs::path& file, const std::string& text, uid_t owner, mode_t mode)
{
    write_text(file, text);
    std::ignore = chown(file.c_str(), owner, owner);
    chmod(file.c_str(), mode);
}

void make_owned(const fs::path& file, uid_t owner, gid_t group, mode_t mode)
{
    make_file(file, "secret", owner, mode);
    std::ignore = chown(file.c_str(), owner, group);
}

void make_link(const fs::path& target, const fs::path& link, uid_t owner)
{
    fs::create_symlink(target, link);
    std::ignore = lchown(link.c_str(), owner, owner);
}

bool replace_with(const fs::path& file, const std::string& text)
{
    return file_replace(file, {std::span(reinterpret_cast<const u8*>(text.data()), text.size())});
}

struct other_users : testing::Test {
    void SetUp() override
    {
        if (!can_become_users())
            GTEST_SKIP() << "only root can run a test as other users";
        fs::permissions(".", usual);
        make_folder("home", player_user, usual);
    }

    scratch_folder folder;
};

TEST_F(other_users, a_link_that_another_user_made_in_a_shared_folder_is_followed_nowhere_on_the_path)
{
    struct link_case {
        const char* what;
        fs::perms mode;
        uid_t folder_owner;
        uid_t link_owner;
        bool on_the_way;  // the link is to the folder, not the file
        bool followed;
    };
    const link_case cases[]{
        {"another's link in a shared folder", shared, 0, other_user, false, false},
        {"another's link to a folder in a shared folder", shared, 0, other_user, true, false},
        {"another's link in one's own shared folder", shared, player_user, other_user, false, false},
        {"one's own link in a shared folder", shared, 0, player_user, false, true},
        {"one's own link to a folder in a shared folder", shared, 0, player_user, true, true},
        {"another's link in a shared folder of his", shared, other_user, other_user, false, true},
        {"another's link to a folder in a shared folder of his", shared, other_user, other_user, true, true},
        {"another's link in one's own folder", fs::perms::owner_all, player_user, other_user, true, true},
        {"another's link where all may write, but not sticky", fs::perms::all, 0, other_user, true, true},
    };
    make_folder("home/saves", player_user, usual);
    for (const link_case& link : cases) {
        make_file("home/saves/game.tbr", "precious", player_user, 0644);
        make_folder("shared", link.folder_owner, link.mode);
        const fs::path written = link.on_the_way ? "shared/saves/game.tbr" : "shared/game.tbr";
        if (link.on_the_way)
            make_link("../home/saves", "shared/saves", link.link_owner);
        else
            make_link("../home/saves/game.tbr", "shared/game.tbr", link.link_owner);

        const user_result player = run_as(player_user, [&] { return replace_with(written, "777"); });
        EXPECT_EQ(player.done, link.followed) << link.what;
        EXPECT_EQ(read_text("home/saves/game.tbr"), link.followed ? "777" : "precious") << link.what;
        const std::string refusal = "cannot write " + written.string() + ": " +
                                    (link.on_the_way ? "shared/saves " : "") +
                                    "is a link that another user made in a shared folder\n";
        EXPECT_EQ(player.errors, link.followed ? "" : refusal) << link.what;
        EXPECT_THAT(drafts_in("home/saves"), testing::IsEmpty()) << link.what;
        fs::remove_all("shared");
    }
}

// The folder is checked as the draft begins, and that folder is where the draft takes the file's place, whatever has
// been put at its name since.
TEST_F(other_users, a_folder_swapped_for_another_users_link_while_a_draft_is_written_changes_no_file_of_the_players)
{
    make_folder("t", 0, shared);
    make_folder("t/games", other_user, fs::perms::all);
    make_folder("home/saves", player_user, usual);
    make_file("home/saves/demo.tbr", "precious", player_user, 0644);
    const cue began, swapped;

    user_process other = start_as(other_user, [&] {
        if (!began.await())
            return false;
        fs::rename("t/games", "t/g_old");
        fs::create_symlink("../home/saves", "t/games");
        swapped.give();
        return true;
    });
    const user_result player = run_as(player_user, [&] {
        file_draft draft = file_draft_begin("t/games/demo.tbr");
        if (draft.stream == nullptr)
            return false;
        std::fputs("new", draft.stream);
        began.give();
        const bool written = swapped.await() && file_draft_finish(draft);
        return file_draft_close(draft) && written && !replace_with("t/games/demo.tbr", "newer");
    });
    EXPECT_TRUE(wait_for(other).done);
    EXPECT_TRUE(player.done);
    EXPECT_EQ(player.errors,
              "cannot write t/games/demo.tbr: t/games is a link that another user made in a shared folder\n");
    EXPECT_EQ(read_text("home/saves/demo.tbr"), "precious");
    EXPECT_EQ(read_text("t/g_old/demo.tbr"), "new");
    EXPECT_THAT(drafts_in("t/g_old"), testing::IsEmpty());
    EXPECT_THAT(drafts_in("home/saves"), testing::IsEmpty());
}

// Another user watches the folder, and tries every draft again and again from the moment that it is named until it is
// gone, and then the file written: neither opens to him in a way that the file did not let him, also where the file's
// mode alone would let him in, where he is the file's owner and root writes it, or where he moves from one class of the
// file to another as the file cannot keep its owner or group. On a disk, and on tmpfs, which puts the mode that an ACL
// shows in place before the ACL.
TEST_F(other_users, a_draft_opens_to_nobody_whom_its_file_shuts_out)
{
    constexpr gid_t shut_out = 5000;  // a group that the file shuts out, of the player's where a case says so
    constexpr gid_t left = 6000;      // a group that the player has left, and the new group of his folder
    constexpr gid_t players = player_user;
    using entries = std::initializer_list<std::string_view>;
    struct watched {
        const char* what;
        uid_t writer;
        uid_t watcher;
        std::initializer_list<gid_t> writer_groups;  // beside his own
        std::initializer_list<gid_t> watcher_groups;
        int opening;  // what the watcher tries, which the file does not let him
        void (*make)();
        unsigned mode_after;  // where the file cannot keep what it had
        entries acl_after;    // where the file cannot keep what it had; else the ACL stays
    };
    const watched cases[]{
        {"a private file",
         player_user,
         other_user,
         {},
         {},
         O_RDONLY,
         [] { make_owned("home/saves/save.tbr", player_user, player_user, 0600); },
         0600,
         {}},
        {"a file without an ACL in a folder whose default ACL names the watcher",
         player_user,
         other_user,
         {},
         {},
         O_RDONLY,
         [] {
             make_owned("home/saves/save.tbr", player_user, player_user, 0640);
             set_acl("home/saves", {"u::rw", "u:65534:rw", "g::-", "m::rw", "o::-"}, true);
         },
         0640,
         {}},
        {"a file whose ACL shuts out its group, of which the watcher is a member",
         player_user,
         other_user,
         {shut_out},
         {shut_out},
         O_RDONLY,
         [] {
             make_owned("home/saves/save.tbr", player_user, shut_out, 0640);
             set_acl("home/saves/save.tbr", {"u::rw", "u:0:r", "g::-", "m::r", "o::-"});
         },
         0640,
         {}},
        {"a file whose ACL shuts the watcher out where others may read",
         player_user,
         other_user,
         {},
         {},
         O_RDONLY,
         [] {
             make_owned("home/saves/save.tbr", player_user, player_user, 0644);
             set_acl("home/saves/save.tbr", {"u::rw", "u:65534:-", "g::r", "m::r", "o::r"});
         },
         0644,
         {}},
        {"a file whose ACL lets its group only read, the watcher of that group writing",
         player_user,
         other_user,
         {shut_out},
         {shut_out},
         O_WRONLY,
         [] {
             make_owned("home/saves/save.tbr", player_user, shut_out, 0660);
             set_acl("home/saves/save.tbr", {"u::rw", "u:4005:rw", "g::r", "m::rw", "o::-"});
         },
         0660,
         {}},
        {"a file of a group that the player has left, in a folder of a group that the watcher is in",
         player_user,
         other_user,
         {left},
         {left},
         O_RDONLY,
         [] {
             std::ignore = chown("home/saves", player_user, left);
             chmod("home/saves", 02775);
             make_owned("home/saves/save.tbr", player_user, shut_out, 0640);
         },
         0600,
         {}},
        {"a file of a group that the player is not in, which shuts that group out where others may read, the watcher "
         "of that group",
         player_user,
         other_user,
         {},
         {shut_out},
         O_RDONLY,
         [] { make_owned("home/saves/save.tbr", player_user, shut_out, 0604); },
         0600,
         {}},
        {"that file in a set-group-ID folder of another group",
         player_user,
         other_user,
         {},
         {shut_out},
         O_RDONLY,
         [] {
             std::ignore = chown("home/saves", player_user, left);
             chmod("home/saves", 02775);
             make_owned("home/saves/save.tbr", player_user, shut_out, 0604);
         },
         0600,
         {}},
        {"a file of a group that the player is not in, which lets that group only read where others may write, the "
         "watcher of that group writing",
         player_user,
         other_user,
         {},
         {shut_out},
         O_WRONLY,
         [] { make_owned("home/saves/save.tbr", player_user, shut_out, 0646); },
         0644,
         {}},
        {"a file of a group that the player is not in, whose ACL shuts that group out where others may read, the "
         "watcher of that group",
         player_user,
         other_user,
         {},
         {shut_out},
         O_RDONLY,
         [] {
             make_owned("home/saves/save.tbr", player_user, shut_out, 0644);
             set_acl("home/saves/save.tbr", {"u::rw", "u:4005:r", "g::-", "m::r", "o::r"});
         },
         0640,
         {"u::rw", "u:4005:r", "g::-", "m::r", "o::-"}},
        {"a file whose ACL shuts out the player's own group, which it takes, the watcher of that group",
         player_user,
         other_user,
         {},
         {players},
         O_RDONLY,
         [] {
             make_owned("home/saves/save.tbr", player_user, shut_out, 0644);
             set_acl("home/saves/save.tbr", {"u::rw", "g::r", "g:4242:-", "m::r", "o::r"});
         },
         0644,
         {"u::rw", "g::-", "g:4242:-", "m::r", "o::r"}},
        {"the watcher's file that he may only read and others may write, written by the player, the watcher writing",
         player_user,
         other_user,
         {},
         {},
         O_WRONLY,
         [] { make_owned("home/saves/save.tbr", other_user, other_user, 0466); },
         0644,
         {}},
        {"the owner's write-only file, written by root, the owner watching",
         0,
         player_user,
         {},
         {},
         O_RDONLY,
         [] { make_owned("home/saves/save.tbr", player_user, player_user, 0200); },
         0200,
         {}},
    };
    for (const bool on_tmpfs : {false, true}) {
        if (on_tmpfs) {
            ASSERT_EQ(mount("tmpfs", "home", "tmpfs", 0, "mode=0755,uid=4242,gid=4242"), 0) << std::strerror(errno);
        }
        for (const watched& file : cases) {
            const std::string where = std::string(on_tmpfs ? "on tmpfs, " : "on a disk, ") + file.what;
            make_folder("home/saves", player_user, usual);
            file.make();
            const std::string acl =
                file.acl_after.size() > 0 ? acl_bytes(file.acl_after) : acl_of("home/saves/save.tbr");
            const cue watching;
            user_process other = start_as(
                file.watcher,
                [&] {
                    const int events = inotify_init1(IN_CLOEXEC);
                    if (inotify_add_watch(events, "home/saves", IN_CREATE | IN_MOVED_TO) < 0)
                        return false;
                    watching.give();
                    int seen = 0, opened = 0;
                    alignas(inotify_event) char buffer[64 * 1024];
                    for (bool done = false; !done;) {
                        const ssize_t size = read(events, buffer, sizeof buffer);
                        for (ssize_t at = 0; at < size;) {
                            const auto* const event = reinterpret_cast<const inotify_event*>(buffer + at);
                            const std::string name = event->len > 0 ? event->name : "";
                            done = done || name == "done";
                            if (name.starts_with(".tovi-")) {
                                ++seen;
                                const std::string draft_path = "home/saves/" + name;
                                int draft = open(draft_path.c_str(), file.opening);
                                while (draft < 0 && errno != ENOENT)
                                    draft = open(draft_path.c_str(), file.opening);
                                opened += draft >= 0 ? 1 : 0;
                                close(draft);
                            }
                            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                        }
                        done = done || size <= 0;
                    }
                    const int written = open("home/saves/save.tbr", file.opening);
                    std::fprintf(stderr, "%d seen, %d opened, the file %s", seen, opened,
                                 written < 0 ? "shut" : "open");
                    return true;
                },
                file.watcher_groups);
            const user_result player = run_as(
                file.writer,
                [&] {
                    bool written = watching.await();
                    for (int round = 0; round < 300; ++round)
                        written =
                            replace_with("home/saves/save.tbr", std::string(4096, static_cast<char>(round))) && written;
                    write_text("home/saves/done", "");
                    return written;
                },
                file.writer_groups);
            EXPECT_TRUE(player.done) << where << ": " << player.errors;
            const user_result watcher = wait_for(other);
            EXPECT_TRUE(watcher.done) << where;
            EXPECT_THAT(watcher.errors, testing::MatchesRegex("[1-9][0-9]* seen, 0 opened, the file shut")) << where;
            EXPECT_EQ(mode_of("home/saves/save.tbr"), file.mode_after) << std::oct << where;
            EXPECT_EQ(acl_of("home/saves/save.tbr"), acl) << where;
            fs::remove_all("home/saves");
        }
        if (on_tmpfs)
            umount2("home", MNT_DETACH);
    }
}

// What a file lets each person open: a digit for each file, 1 for reading and 2 for writing, added.
std::string openings(uid_t user, std::initializer_list<gid_t> groups, const std::vector<fs::path>& files)
{
    const user_result tried = run_as(
        user,
        [&files] {
            std::string opened;
            for (const fs::path& file : files) {
                int may = 0;
                for (const auto& [how, digit] : {std::pair{O_RDONLY, 1}, {O_WRONLY, 2}}) {
                    const int descriptor = open(file.c_str(), how | O_NOFOLLOW | O_NONBLOCK);
                    may += descriptor >= 0 ? digit : 0;
                    close(descriptor);
                }
                opened += static_cast<char>('0' + may);
            }
            std::fputs(opened.c_str(), stderr);
            return true;
        },
        groups);
    return tried.done ? tried.errors : "";
}

// Old files made at random from small pools of owners, groups, modes and ACL entries, an empty mask often among them,
// are replaced by the player, and each person of a small pool tries to open each file before and after: the system
// decides who may open what. Nobody but the player may open a replaced file in a way that the old one did not let him,
// and the player loses nothing; a file that is not replaced is one that he could not write, and is as it was. In the
// player's folder and in a set-group-ID one, on a disk and on tmpfs.
TEST_F(other_users, nobody_but_the_player_may_open_more_of_a_replaced_file_and_he_no_less)
{
    constexpr gid_t players = player_user;
    constexpr gid_t folders = 7000;  // which the set-group-ID folder gives, and the player is not in
    struct someone {
        uid_t user;
        std::initializer_list<gid_t> groups;  // beside his own
    };
    const someone people[]{
        {player_user, {6000}},      {4002, {5000}},   {4009, {5000, folders}}, {4010, {6000}},
        {4011, {players, folders}}, {other_user, {}},
    };
    constexpr uid_t owners[]{player_user, 4002, other_user};
    constexpr gid_t groups[]{players, 5000, 6000, folders};
    constexpr uid_t named_users[]{4002, 4009, player_user, other_user};  // in the order that an ACL keeps them
    constexpr gid_t named_groups[]{players, 5000, 6000, folders};
    constexpr int files_in_each_folder = 300;
    const auto rights = [](unsigned permissions) {
        return std::string(permissions & 4 ? "r" : "-") + (permissions & 2 ? "w" : "-") + (permissions & 1 ? "x" : "-");
    };
    const auto state = [](const fs::path& file) {
        struct stat status {};
        stat(file.c_str(), &status);
        std::ostringstream shown;
        shown << status.st_uid << ':' << status.st_gid << ' ' << std::oct << std::setw(4) << std::setfill('0')
              << (status.st_mode & 07777) << ' ' << acl_text(acl_of(file)) << ' ' << read_text(file);
        return shown.str();
    };
    std::mt19937 random(39);  // the same files at every run, so that a failing case comes again

    for (const bool on_tmpfs : {false, true}) {
        if (on_tmpfs) {
            ASSERT_EQ(mount("tmpfs", "home", "tmpfs", 0, "mode=0755,uid=4242,gid=4242"), 0) << std::strerror(errno);
        }
        make_folder("home/own", player_user, usual);
        make_folder("home/set-group", player_user, usual);
        std::ignore = chown("home/set-group", player_user, folders);
        chmod("home/set-group", 02775);
        std::vector<fs::path> files;
        std::vector<std::string> before;
        for (const char* folder : {"home/own", "home/set-group"}) {
            for (int made = 0; made < files_in_each_folder; ++made) {
                const fs::path file = fs::path(folder) / ("game" + std::to_string(made) + ".tbr");
                const mode_t mode = random() % 01000;
                make_owned(file, owners[random() % 3], groups[random() % 4], mode);
                if (random() % 2 == 0) {
                    std::vector<std::string> entries{"u::" + rights(mode >> 6)};
                    for (const uid_t user : named_users) {
                        if (random() % 3 == 0)
                            entries.push_back("u:" + std::to_string(user) + ":" + rights(random() % 8));
                    }
                    entries.push_back("g::" + rights(random() % 8));
                    for (const gid_t group : named_groups) {
                        if (random() % 3 == 0 || entries.size() == 2)
                            entries.push_back("g:" + std::to_string(group) + ":" + rights(random() % 8));
                    }
                    entries.push_back("m::" + rights(random() % 3 == 0 ? 0 : random() % 8));
                    entries.push_back("o::" + rights(mode));
                    const std::vector<std::string_view> words(entries.begin(), entries.end());
                    set_acl(file, words);
                }
                files.push_back(file);
                before.push_back(state(file));
            }
        }
        std::vector<std::string> opened_before;
        for (const someone& person : people)
            opened_before.push_back(openings(person.user, person.groups, files));

        const user_result player = run_as(
            player_user,
            [&files] {
                for (const fs::path& file : files)
                    replace_with(file, "new");
                return true;
            },
            people[0].groups);
        ASSERT_TRUE(player.done);

        int refused = 0;
        for (std::size_t person = 0; person < std::size(people); ++person) {
            const std::string opened_after = openings(people[person].user, people[person].groups, files);
            ASSERT_EQ(opened_before[person].size(), files.size());
            ASSERT_EQ(opened_after.size(), files.size());
            for (std::size_t at = 0; at < files.size(); ++at) {
                const int had = opened_before[person][at] - '0', has = opened_after[at] - '0';
                const bool written = read_text(files[at]) == "new";
                const std::string shown = std::string(on_tmpfs ? "on tmpfs, " : "on a disk, ") + files[at].string() +
                                          ", " + before[at] + ", became " + state(files[at]) + ": " +
                                          std::to_string(people[person].user) + " could open " + std::to_string(had) +
                                          ", now " + std::to_string(has);
                if (!written && person == 0) {
                    ++refused;
                    EXPECT_EQ(had & 2, 0) << shown;
                    EXPECT_EQ(state(files[at]), before[at]) << shown;
                } else if (written && person == 0) {
                    const int lost = had & ~has;
                    EXPECT_EQ(lost, 0) << shown;
                } else if (written) {
                    const int gained = has & ~had;
                    EXPECT_EQ(gained, 0) << shown;
                }
            }
        }
        const int written = static_cast<int>(files.size()) - refused;
        EXPECT_GT(refused, 0);
        EXPECT_GT(written, static_cast<int>(files.size()) / 4);  // enough to tell
        fs::remove_all("home/own");
        fs::remove_all("home/set-group");
        if (on_tmpfs)
            umount2("home", MNT_DETACH);
    }
}

// A draft is killed while it is written, or once it has taken a write-only file's permissions and is about to take its
// place.
TEST_F(other_users, the_draft_that_a_killed_run_left_of_a_write_only_file_is_swept_by_the_next_write)
{
    struct killing {
        const char* when;
        bool (*kill)();
        unsigned draft_mode;
    };
    const killing killings[]{
        {"while it is written",
         [] {
             file_draft draft = file_draft_begin("home/save.tbr");
             std::fputs("half", draft.stream);
             std::fflush(draft.stream);
             return raise(SIGKILL) == 0;
         },
         0600},
        {"at its rename",
         [] {
             setenv("LD_PRELOAD", (fs::current_path() / "killed_at_rename.so").c_str(), 1);
             execl("writer", "writer", "replace", "home/save.tbr", "1", nullptr);
             return false;
         },
         0200},
    };
    // Where the player can reach them, which the build tree may not be.
    fs::copy_file(TOVI_KILLED_AT_RENAME, "killed_at_rename.so");
    fs::copy_file(TOVI_WRITER, "writer");
    for (const killing& killed : killings) {
        make_file("home/save.tbr", "old", player_user, 0200);
        EXPECT_FALSE(run_as(player_user, killed.kill).done) << killed.when;
        const std::vector<std::string> left = drafts_in("home");
        ASSERT_EQ(left.size(), 1U) << killed.when;
        EXPECT_EQ(mode_of("home/" + left[0]), killed.draft_mode) << killed.when;
        EXPECT_TRUE(run_as(player_user, [] { return replace_with("home/save.tbr", "new"); }).done) << killed.when;
        EXPECT_THAT(drafts_in("home"), testing::IsEmpty()) << killed.when;
        EXPECT_EQ(read_text("home/save.tbr"), "new") << killed.when;
        EXPECT_EQ(mode_of("home/save.tbr"), 0200U) << killed.when;
    }
}

// A sweep finds its folder as a write does: through another user's link in a shared folder it sweeps nothing, through
// the player's own it sweeps the folder that the link names.
TEST_F(other_users, a_sweep_follows_a_link_in_a_shared_folder_only_where_a_write_would)
{
    make_folder("shared", 0, shared);
    make_folder("home/saves", player_user, usual);
    const fs::path left = "home/saves/.tovi-game.tbr.99999-1.new";  // as a killed run leaves it
    for (const uid_t link_owner : {other_user, player_user}) {
        make_file(left, "half", player_user, 0600);
        make_link("../home/saves", "shared/saves", link_owner);
        EXPECT_TRUE(run_as(player_user, [] {
                        file_sweep_drafts("shared/saves");
                        return true;
                    }).done);
        EXPECT_EQ(fs::exists(left), link_owner != player_user) << link_owner;
        fs::remove("shared/saves");
    }
}

// A path from the root is walked from there alone, also from a working directory that the player may not search.
TEST_F(other_users, a_path_from_the_root_is_written_whatever_the_working_directory)
{
    make_folder("home/lost", player_user, usual);
    const fs::path save = fs::current_path() / "home/save.tbr";
    const user_result player = run_as(player_user, [&save] {
        fs::current_path("home/lost");
        return chmod(".", 0) == 0 && access(".", X_OK) != 0 && replace_with(save, "new");
    });
    EXPECT_TRUE(player.done) << player.errors;
    EXPECT_EQ(read_text(save), "new");
}

// A replaced file keeps its owner, its group and its ACL wherever the writer may give them: root any, a user only a
// group of his own. A user cannot give a file to another user, so another user's file becomes the writer's, and loses
// its set-user and set-group bits, as it would if it were given to him. A group that the file cannot keep gets no more
// than others.
TEST_F(other_users, a_replaced_file_keeps_its_owner_group_and_acl_where_the_writer_may_give_them)
{
    constexpr gid_t second_group = 5000;  // the player's, beside his own
    constexpr gid_t left = 6000;          // a group that the player has left
    using entries = std::initializer_list<std::string_view>;
    const entries named_other{"u::rw", "u:65534:rw", "g::-", "m::rw", "o::-"};
    const entries named_player{"u::rw", "u:4242:rw", "g::r", "m::rw", "o::-"};
    const entries named_player_narrowed{"u::rw", "u:4242:rw", "g::-", "m::rw", "o::-"};
    struct ownership {
        const char* what;
        uid_t writer;
        std::initializer_list<gid_t> groups;  // the writer's, beside his own
        uid_t owner;
        gid_t group;
        unsigned mode;
        gid_t folder_group;  // which the folder gives each new file, where it is set
        entries acl;
        uid_t owner_after;
        gid_t group_after;
        unsigned mode_after;
        entries acl_after;
    };
    const ownership cases[]{
        {"a file of the player's second group",
         player_user,
         {second_group},
         player_user,
         second_group,
         06775,
         0,
         {},
         player_user,
         second_group,
         06775,
         {}},
        {"a file of the player's own group in a folder that gives the second",
         player_user,
         {second_group},
         player_user,
         player_user,
         0660,
         second_group,
         {},
         player_user,
         player_user,
         0660,
         {}},
        {"a file with an ACL",
         player_user,
         {second_group},
         player_user,
         player_user,
         0660,
         0,
         named_other,
         player_user,
         player_user,
         0660,
         named_other},
        {"the player's file, written by root",
         0,
         {},
         player_user,
         player_user,
         06775,
         0,
         {},
         player_user,
         player_user,
         06775,
         {}},
        {"another user's file of the second group",
         player_user,
         {second_group},
         other_user,
         second_group,
         0660,
         0,
         {},
         player_user,
         second_group,
         0660,
         {}},
        {"another user's set-user file",
         player_user,
         {second_group},
         other_user,
         second_group,
         04775,
         second_group,
         {},
         player_user,
         second_group,
         0775,
         {}},
        {"another user's set-group file",
         player_user,
         {second_group},
         other_user,
         second_group,
         02775,
         second_group,
         {},
         player_user,
         second_group,
         0775,
         {}},
        {"another user's set-user and set-group file",
         player_user,
         {second_group},
         other_user,
         second_group,
         06775,
         second_group,
         {},
         player_user,
         second_group,
         0775,
         {}},
        {"the player's file of a group that he has left",
         player_user,
         {},
         player_user,
         left,
         0664,
         0,
         {},
         player_user,
         player_user,
         0644,
         {}},
        {"that file in a folder that gives another group",
         player_user,
         {second_group},
         player_user,
         left,
         0640,
         second_group,
         {},
         player_user,
         second_group,
         0600,
         {}},
        {"another user's file with an ACL, of a group that the player is not in",
         player_user,
         {},
         other_user,
         left,
         0660,
         0,
         named_player,
         player_user,
         player_user,
         0660,
         named_player_narrowed},
    };
    for (const ownership& file : cases) {
        make_folder("home/saves", player_user, usual);
        if (file.folder_group != 0) {
            std::ignore = chown("home/saves", player_user, file.folder_group);
            chmod("home/saves", 02775);
        }
        write_text("home/saves/game.tbr", "old");
        std::ignore = chown("home/saves/game.tbr", file.owner, file.group);
        chmod("home/saves/game.tbr", file.mode);
        if (file.acl.size() > 0)
            set_acl("home/saves/game.tbr", file.acl);

        const user_result writer = run_as(
            file.writer, [] { return replace_with("home/saves/game.tbr", "new"); }, file.groups);
        EXPECT_TRUE(writer.done) << file.what << ": " << writer.errors;
        struct stat status {};
        stat("home/saves/game.tbr", &status);
        EXPECT_EQ(read_text("home/saves/game.tbr"), "new") << file.what;
        EXPECT_EQ(status.st_uid, file.owner_after) << file.what;
        EXPECT_EQ(status.st_gid, file.group_after) << file.what;
        EXPECT_EQ(mode_of("home/saves/game.tbr"), file.mode_after) << std::oct << file.what;
        EXPECT_EQ(acl_of("home/saves/game.tbr"), file.acl_after.size() > 0 ? acl_bytes(file.acl_after) : "")
            << file.what;
        fs::remove_all("home/saves");
    }
}

// The check before the start refuses just what the write at the quit would be refused, with the same cause: where
// anyone may add a file but only its owner may remove it, another user's file that the player may write too.
TEST_F(other_users, the_check_before_a_start_and_the_write_agree)
{
    struct place {
        const char* what;
        uid_t folder_owner;
        fs::perms folder_mode;
        uid_t file_owner;
        const char* cause;  // of the refusal, if any
    };
    const place places[]{
        {"another user's file in a shared folder", 0, shared, other_user, "is another user's file in a shared folder"},
        {"another user's file in the player's shared folder", player_user, shared, other_user, nullptr},
        {"the player's file in a shared folder", 0, shared, player_user, nullptr},
        {"another user's file where all may write, not shared", 0, fs::perms::all, other_user, nullptr},
    };
    for (const place& at : places) {
        make_folder("shared", at.folder_owner, at.folder_mode);
        make_file("shared/tovi.ini", "old", at.file_owner, 0666);
        const user_result player = run_as(player_user, [] {
            const bool allowed = file_can_replace("shared/tovi.ini");
            return allowed == replace_with("shared/tovi.ini", "new");
        });
        EXPECT_TRUE(player.done) << at.what;
        const std::string refusal = at.cause ? "cannot write shared/tovi.ini: " + std::string(at.cause) + "\n" : "";
        EXPECT_EQ(player.errors, refusal + refusal) << at.what;
        EXPECT_EQ(read_text("shared/tovi.ini"), at.cause ? "old" : "new") << at.what;
        EXPECT_THAT(drafts_in("shared"), testing::IsEmpty()) << at.what;
        fs::remove_all("shared");
    }
}

}  // namespace
