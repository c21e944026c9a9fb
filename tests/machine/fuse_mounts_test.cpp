// Through a FUSE mount, as bindfs makes one, no file can be made without a name, and a file that another writer
// replaces can be gone between two looks at it. A new file there gets what one made beside it gets, a replaced file
// keeps its mode whatever other writers do, a mount that refuses to change attributes still takes every write, and the
// running cartridge, removed, is taken for no file made since.
#include "platform/files.h"
#include "support/scratch.h"
#include "support/users.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct fuse_mounts : testing::Test {
    void SetUp() override
    {
        if (geteuid() != 0 || access("/dev/fuse", F_OK) != 0 || std::system("command -v bindfs >/dev/null") != 0)
            GTEST_SKIP() << "bindfs, /dev/fuse and root are needed to mount a folder through FUSE";
        fs::create_directory("under");
        fs::create_directory("mount");
    }

    // The folder "under", seen as "mount".
    bool mount(const std::string& options = "")
    {
        mounted = std::system(("bindfs " + options + " under mount").c_str()) == 0;
        return mounted;
    }

    void TearDown() override
    {
        if (mounted) {
            EXPECT_EQ(std::system("umount mount"), 0);
        }
    }

    scratch_folder folder;
    bool mounted = false;
};

bool replace_with(const fs::path& file, char letter)
{
    return file_replace(file, {std::vector<u8>(4096, letter)});
}

TEST_F(fuse_mounts, a_new_file_gets_what_one_made_beside_it_gets)
{
    ASSERT_TRUE(mount());
    const std::initializer_list<std::string_view> defaults[]{
        {}, {"u::rw", "g::rw", "o::-"}, {"u::rw", "u:65534:rw", "g::-", "m::rw", "o::-"}};
    int made = 0;
    for (const auto& entries : defaults) {
        for (const mode_t mask : {077, 022, 002}) {
            // A folder of its own each time, which the mount has not seen yet.
            const std::string folder = "folder" + std::to_string(++made);
            fs::create_directory("under" / fs::path(folder));
            if (entries.size() > 0)
                set_acl("under" / fs::path(folder), entries, true);
            const mode_t earlier = umask(mask);
            close(open(("mount/" + folder + "/beside").c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0666));
            EXPECT_TRUE(replace_with("mount/" + folder + "/new", '7'));
            umask(earlier);
            EXPECT_EQ(mode_of("under/" + folder + "/new"), mode_of("under/" + folder + "/beside"))
                << std::oct << mask << ", " << entries.size();
            EXPECT_EQ(acl_of("under/" + folder + "/new"), acl_of("under/" + folder + "/beside"))
                << std::oct << mask << ", " << entries.size();
            EXPECT_THAT(drafts_in("under/" + folder), testing::IsEmpty());
        }
    }
}

TEST_F(fuse_mounts, two_writers_of_one_file_keep_its_mode)
{
    ASSERT_TRUE(mount());
    ASSERT_TRUE(replace_with("mount/shared.bin", '0'));
    chmod("mount/shared.bin", 0640);
    std::vector<pid_t> writers;
    for (const char letter : {'a', 'b'}) {
        if (const pid_t writer = fork(); writer == 0) {
            int refused = 0;
            for (int round = 0; round < 1000; ++round)
                refused += replace_with("mount/shared.bin", letter) ? 0 : 1;
            _exit(std::min(refused, 255));
        } else {
            writers.push_back(writer);
        }
    }
    for (const pid_t writer : writers) {
        int status = -1;
        waitpid(writer, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "refused: " << WEXITSTATUS(status);
    }
    struct stat status {};
    ASSERT_EQ(stat("under/shared.bin", &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640U);
    EXPECT_EQ(status.st_uid, 0U);
    EXPECT_EQ(fs::file_size("under/shared.bin"), 4096U);
    EXPECT_THAT(drafts_in("under"), testing::IsEmpty());
}

// The draft has already taken the folder's default ACL, as the new file is to have it, so nothing need be changed.
TEST_F(fuse_mounts, a_mount_that_refuses_to_change_attributes_takes_every_write)
{
    fs::create_directory("under/named");
    set_acl("under/named", {"u::rw", "u:65534:r", "g::r", "m::r", "o::-"}, true);
    ASSERT_TRUE(mount("--xattr-ro"));
    for (const std::string folder : {"mount", "mount/named"}) {
        close(open((folder + "/beside").c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0666));
        for (int round = 0; round < 3; ++round)
            EXPECT_TRUE(replace_with(folder + "/game.tbr", static_cast<char>('0' + round))) << folder << round;
        EXPECT_EQ(read_text(folder + "/game.tbr"), std::string(4096, '2')) << folder;
        EXPECT_EQ(mode_of(folder + "/game.tbr"), mode_of(folder + "/beside")) << folder;
        EXPECT_EQ(acl_of(folder + "/game.tbr"), acl_of(folder + "/beside")) << folder;
        EXPECT_THAT(drafts_in(folder), testing::IsEmpty()) << folder;
    }
}

// Such a mount lets the system check the mode alone, though the file beneath has an ACL, which the mount shows: the
// player, now the owner of another user's file, keeps what the mount let him do, not what the ACL would.
TEST_F(fuse_mounts, the_player_keeps_what_the_mount_let_him_do_whatever_the_acl_says)
{
    if (!can_become_users())
        GTEST_SKIP() << "only root can run a test as another user";
    fs::permissions(".", fs::perms::owner_all | fs::perms::others_exec);
    std::ignore = chown("under", player_user, player_user);
    write_text("under/game.tbr", "old");
    std::ignore = chown("under/game.tbr", other_user, 5000);
    set_acl("under/game.tbr", {"u::rw", "u:4242:r", "g::rw", "m::rw", "o::rw"});
    ASSERT_TRUE(mount());
    const user_result player = run_as(player_user, [] {
        const bool could = access("mount/game.tbr", W_OK) == 0;
        return could && replace_with("mount/game.tbr", '1') && replace_with("mount/game.tbr", '2');
    });
    EXPECT_TRUE(player.done) << player.errors;
    EXPECT_EQ(read_text("under/game.tbr"), std::string(4096, '2'));
    struct stat status {};
    ASSERT_EQ(stat("under/game.tbr", &status), 0);
    EXPECT_EQ(status.st_uid, player_user);
    EXPECT_EQ(mode_of("under/game.tbr"), 0666U);
}

// A FUSE server is told nothing of a descriptor that only finds a file, so the kept file is held open, lest the disk
// beneath give its inode to a new file that would then pass for the cartridge.
TEST_F(fuse_mounts, a_file_made_after_the_running_cartridge_was_removed_is_written)
{
    ASSERT_TRUE(mount());
    int refused = 0;
    for (int run = 0; run < 10; ++run) {
        write_text("mount/game.bin", "cartridge");
        file_keep(kept_file::cartridge, "mount/game.bin");
        fs::remove("mount/game.bin");
        for (int dump = 0; dump < 40; ++dump)
            refused += replace_with("mount/dump" + std::to_string(dump % 8) + ".bin", '7') ? 0 : 1;
        file_keep(kept_file::cartridge, "");
    }
    EXPECT_EQ(refused, 0);
}

}  // namespace
