// Where a lock is slow to be taken, where locks are byte-range locks, as network file systems carry flock out, where no
// file can be made without a name, or where a close fails, writers in processes of their own still put every file in
// its place and say what they did, and a sweep takes what killed writers left and nothing else.
#include "support/scratch.h"

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <future>
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

using testing::Each;
using testing::IsEmpty;

namespace {

FILE* start_writer(const char* preload, const std::string& arguments, const char* mode)
{
    return popen(("LD_PRELOAD=" + std::string(preload) + " " TOVI_WRITER " " + arguments).c_str(), mode);
}

// What the writer printed, once it has ended.
std::string run_writer(const char* preload, const std::string& arguments)
{
    FILE* const output = start_writer(preload, arguments, "r");
    std::string text;
    for (int letter = 0; (letter = std::fgetc(output)) != EOF;)
        text += static_cast<char>(letter);
    pclose(output);
    return text;
}

// A writer that holds a draft until it is killed.
struct held_draft {
    FILE* output;
    pid_t writer;

    void kill_writer() const
    {
        if (writer > 0)
            kill(writer, SIGKILL);
        pclose(output);
    }
};

held_draft hold(const char* preload, const std::string& file)
{
    FILE* const output = start_writer(preload, "hold " + file, "r");
    std::array<char, 32> line{};
    return {output, std::fgets(line.data(), line.size(), output) != nullptr ? std::atoi(line.data()) : 0};
}

// Two writers replace one file 300 times each while another process sweeps the folder every few milliseconds. Each
// writer says how many of its writes were refused.
std::vector<std::string> write_while_sweeping(const char* writers_preload, const char* sweeper_preload)
{
    FILE* const sweeper = start_writer(sweeper_preload, "sweep .", "w");
    std::vector<std::future<std::string>> writers;
    for (int writer = 0; writer < 2; ++writer)
        writers.push_back(std::async(std::launch::async, run_writer, writers_preload, "replace shared.bin 300"));
    std::vector<std::string> reports;
    for (std::future<std::string>& writer : writers)
        reports.push_back(writer.get());
    pclose(sweeper);  // which ends its input
    return reports;
}

struct lock_kinds : testing::Test {
    scratch_folder folder;
};

// Where a file can be made without a name, a draft is held before any sweep can see it. Elsewhere a sweep can take it
// before it is held, and its writer makes another.
TEST_F(lock_kinds, a_sweep_that_takes_a_draft_before_its_writer_holds_it_costs_no_write)
{
    for (const char* writers : {TOVI_SLOW_LOCK, TOVI_SLOW_LOCK ":" TOVI_NO_UNNAMED_FILES}) {
        EXPECT_THAT(write_while_sweeping(writers, ""), Each(std::string("0 refused\n"))) << writers;
        EXPECT_THAT(drafts_in("."), IsEmpty()) << writers;
        EXPECT_EQ(std::filesystem::file_size("shared.bin"), 4096U) << writers;
    }
}

TEST_F(lock_kinds, where_locks_are_byte_ranges_writers_and_a_sweeper_lose_no_write)
{
    EXPECT_THAT(write_while_sweeping(TOVI_RANGE_LOCKS, TOVI_RANGE_LOCKS), Each(std::string("0 refused\n")));
    EXPECT_THAT(drafts_in("."), IsEmpty());
}

TEST_F(lock_kinds, where_locks_are_byte_ranges_the_sweep_takes_the_drafts_of_killed_writers_and_no_live_one)
{
    // Each writer sweeps the folder before it first writes there, and leaves the drafts of those that still run.
    std::vector<held_draft> writers;
    for (int writer = 0; writer < 20; ++writer)
        writers.push_back(hold(TOVI_RANGE_LOCKS, "game.tbr"));
    ASSERT_EQ(drafts_in(".").size(), 20U);
    for (const held_draft& writer : writers)
        writer.kill_writer();
    ASSERT_EQ(drafts_in(".").size(), 20U);

    const held_draft live = hold(TOVI_RANGE_LOCKS, "live.tbr");
    const std::vector<std::string> live_draft = drafts_in(".");
    ASSERT_EQ(live_draft.size(), 1U) << "the live writer swept the killed ones as it began";
    // The second also sweeps while it holds its own draft.
    EXPECT_EQ(run_writer(TOVI_RANGE_LOCKS, "replace game.tbr 1"), "0 refused\n");
    EXPECT_EQ(run_writer(TOVI_RANGE_LOCKS, "sweep-own own.tbr"), "written\n");
    EXPECT_EQ(read_text("own.tbr"), "own");
    EXPECT_EQ(drafts_in("."), live_draft);

    live.kill_writer();
    EXPECT_EQ(run_writer(TOVI_RANGE_LOCKS, "replace game.tbr 1"), "0 refused\n");
    EXPECT_THAT(drafts_in("."), IsEmpty());
}

// There the draft is made with its name, private, and a new file gets what a file made beside it gets: under each
// umask, and in a folder whose default ACL has the owner's, the group's and others' entries alone, or names a user too.
TEST_F(lock_kinds, where_no_file_can_be_made_without_a_name_a_new_file_gets_what_one_made_beside_it_gets)
{
    const std::initializer_list<std::string_view> defaults[]{
        {}, {"u::rw", "g::rw", "o::-"}, {"u::rw", "u:65534:rw", "g::-", "m::rw", "o::-"}};
    for (const auto& entries : defaults) {
        for (const mode_t mask : {077, 027, 002}) {
            std::filesystem::create_directory("folder");
            if (entries.size() > 0)
                set_acl("folder", entries, true);
            const mode_t earlier = umask(mask);
            close(open("folder/beside", O_CREAT | O_WRONLY | O_CLOEXEC, 0666));
            EXPECT_EQ(run_writer(TOVI_NO_UNNAMED_FILES, "replace folder/new.bin 1"), "0 refused\n");
            umask(earlier);
            EXPECT_EQ(mode_of("folder/new.bin"), mode_of("folder/beside"))
                << std::oct << mask << ", " << entries.size();
            EXPECT_EQ(acl_of("folder/new.bin"), acl_of("folder/beside")) << std::oct << mask << ", " << entries.size();
            EXPECT_THAT(drafts_in("folder"), IsEmpty());
            std::filesystem::remove_all("folder");
        }
    }
}

// A file whose ACL cannot be read, or a new file where a new file's cannot, may not let in anyone whom that ACL shuts
// out: it is given its owner's permissions alone, and no ACL.
TEST_F(lock_kinds, where_an_acl_cannot_be_read_the_file_gives_its_owner_alone_what_it_gave)
{
    const std::string unreadable = TOVI_UNREADABLE_ACL;
    for (const std::string& preload : {unreadable, unreadable + ":" + TOVI_NO_UNNAMED_FILES}) {
        write_text("old.bin", "old");
        chmod("old.bin", 0644);
        set_acl("old.bin", {"u::rw", "u:65534:-", "g::r", "m::r", "o::r"});
        const mode_t earlier = umask(002);
        EXPECT_EQ(run_writer(preload.c_str(), "replace old.bin 1"), "0 refused\n") << preload;
        EXPECT_EQ(run_writer(preload.c_str(), "replace new.bin 1"), "0 refused\n") << preload;
        umask(earlier);
        for (const char* file : {"old.bin", "new.bin"}) {
            EXPECT_EQ(mode_of(file), 0600U) << file << " under " << preload;
            EXPECT_EQ(acl_of(file), "") << file << " under " << preload;
            std::filesystem::remove(file);
        }
    }
}

// The file that is checked is the one whose access the draft is given: swapped for a link meanwhile, it is not
// replaced.
TEST_F(lock_kinds, a_file_swapped_for_a_link_as_it_is_looked_at_is_not_replaced)
{
    write_text("swapped.bin", "old");
    chmod("swapped.bin", 0600);
    write_text("elsewhere", "kept");
    EXPECT_EQ(run_writer(TOVI_SWAPPED_AT_LOOK, "replace swapped.bin 1 2>&1"),
              "cannot write swapped.bin: is not a regular file\n1 refused\n");
    EXPECT_TRUE(std::filesystem::is_symlink("swapped.bin"));
    EXPECT_EQ(read_text("elsewhere"), "kept");
    EXPECT_EQ(read_text("swapped.old"), "old");
    EXPECT_THAT(drafts_in("."), IsEmpty());
}

TEST_F(lock_kinds, where_a_close_fails_after_the_draft_took_the_files_place_the_write_is_written)
{
    EXPECT_EQ(run_writer(TOVI_FAILING_CLOSE, "replace closed.bin 1 2>&1"), "0 refused\n");
    EXPECT_EQ(std::filesystem::file_size("closed.bin"), 4096U);
    EXPECT_THAT(drafts_in("."), IsEmpty());
}

// The file is in its place, so the write is done, but the player is told that it may not last; a folder that may not
// be read is synced with its whole file system, which fails alike.
TEST_F(lock_kinds, where_the_folder_cannot_be_synced_the_write_is_written_and_said_to_be_at_risk)
{
    std::filesystem::create_directory("closed");
    chmod("closed", 0333);
    for (const std::string file : {"synced.bin", "closed/synced.bin"}) {
        EXPECT_EQ(run_writer(TOVI_FAILING_SYNC, "replace " + file + " 1 2>&1"),
                  file + " is written, but may not last: Input/output error\n0 refused\n");
        EXPECT_EQ(std::filesystem::file_size(file), 4096U);
    }
    chmod("closed", 0755);
}

}  // namespace
