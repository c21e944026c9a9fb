// Several writers replace one file at once, in processes of their own or on threads of one, while a reader reads it
// without a pause. Every read finds one whole version, no write is refused and no draft is left.
//
// TOVI_WRITES sets how many times each writer writes; more than the default makes a long run.
#include "platform/files.h"
#include "support/scratch.h"

#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* shared_file = "shared.bin";
constexpr std::size_t version_size = 4096;

int writes_each()
{
    const char* const setting = std::getenv("TOVI_WRITES");
    return setting != nullptr ? std::atoi(setting) : 150;
}

// Each byte tells the writer and its round, and where it stands, so that a piece of another version shows.
std::vector<u8> version(u32 writer, u32 round)
{
    std::vector<u8> bytes(version_size);
    for (std::size_t at = 0; at < bytes.size(); ++at)
        bytes[at] = static_cast<u8>(at < 4   ? writer >> (8 * at)
                                    : at < 8 ? round >> (8 * (at - 4))
                                             : writer * 31 + round * 7 + at);
    return bytes;
}

bool is_whole(const std::vector<u8>& bytes)
{
    if (bytes.size() != version_size)
        return false;
    u32 writer = 0, round = 0;
    for (std::size_t at = 0; at < 4; ++at) {
        writer |= u32{bytes[at]} << (8 * at);
        round |= u32{bytes[at + 4]} << (8 * at);
    }
    return bytes == version(writer, round);
}

struct tally {
    std::atomic<int> refused;
    std::atomic<int> writers_done;
};

void write_rounds(u32 writer, int rounds, tally& counts, const fs::path& file)
{
    for (int round = 0; round < rounds; ++round) {
        if (!file_replace(file, {version(writer, round)}))
            ++counts.refused;
    }
    ++counts.writers_done;
}

struct reading {
    int reads = 0;
    int torn = 0;     // short, empty, missing, or of two versions
    int missing = 0;  // or empty, which no version is
    int changes = 0;  // how often it read another version than the last
    int refused = 0;  // of the writes
};

// The writers write their rounds, in processes of their own or on threads of this one, while the file is read where
// it is read without a pause, until they are done.
reading read_while_written(int writers, int rounds, bool in_processes, const fs::path& written = shared_file,
                           const fs::path& read = shared_file)
{
    // Shared with the processes, which a fork gives a copy of everything else.
    void* const memory = mmap(nullptr, sizeof(tally), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        std::abort();
    auto& counts = *new (memory) tally{};
    std::vector<pid_t> processes;
    std::vector<std::thread> threads;
    for (int writer = 1; writer <= writers; ++writer) {
        if (!in_processes) {
            threads.emplace_back(write_rounds, writer, rounds, std::ref(counts), written);
        } else if (const pid_t child = fork(); child == 0) {
            write_rounds(writer, rounds, counts, written);
            _exit(0);
        } else {
            processes.push_back(child);
        }
    }
    reading seen;
    std::vector<u8> last;
    while (counts.writers_done < writers) {
        const std::vector<u8> bytes = read_bytes(read);
        ++seen.reads;
        seen.torn += is_whole(bytes) ? 0 : 1;
        seen.missing += bytes.empty() ? 1 : 0;
        seen.changes += bytes != last ? 1 : 0;
        last = bytes;
    }
    for (std::thread& thread : threads)
        thread.join();
    for (const pid_t child : processes)
        waitpid(child, nullptr, 0);
    seen.refused = counts.refused;
    munmap(memory, sizeof(tally));
    return seen;
}

struct many_writers : testing::TestWithParam<std::tuple<int, bool>> {
    scratch_folder folder;
};

TEST_P(many_writers, every_read_finds_one_whole_version_and_no_write_is_refused)
{
    const auto [writers, in_processes] = GetParam();
    const int rounds = writes_each();
    ASSERT_TRUE(file_replace(shared_file, {version(0, 0)}));
    const reading seen = read_while_written(writers, rounds, in_processes);
    std::printf("%d %s: %d reads, %d torn, %d changes seen; %d of %d writes refused; %zu drafts left\n", writers,
                in_processes ? "processes" : "threads", seen.reads, seen.torn, seen.changes, seen.refused,
                writers * rounds, drafts_in(".").size());
    EXPECT_EQ(seen.torn, 0) << "of " << seen.reads << " reads";
    EXPECT_GT(seen.changes, 1) << "the reader saw the file change";
    EXPECT_EQ(seen.refused, 0) << "of " << writers * rounds << " writes";
    EXPECT_TRUE(is_whole(read_bytes(shared_file)));
    EXPECT_TRUE(drafts_in(".").empty());
}

// The FUSE library hides a file that is still open as another takes its name, and puts that one in its place after.
// A writer keeps its draft open, and held against sweeps, until the draft has taken the file's place, so that with
// several writers the name is missing for a moment to a reader under the mount; what it finds is never torn.
TEST(fuse_mount, writers_there_lose_no_write_and_a_reader_beneath_finds_each_version_whole_or_none)
{
    if (geteuid() != 0 || access("/dev/fuse", F_OK) != 0 || std::system("command -v bindfs >/dev/null") != 0)
        GTEST_SKIP() << "bindfs, /dev/fuse and root are needed to mount a folder through FUSE";
    const scratch_folder folder;
    fs::create_directory("under");
    fs::create_directory("mount");
    ASSERT_EQ(std::system("bindfs under mount"), 0);
    ASSERT_TRUE(file_replace("mount/shared.bin", {version(0, 0)}));
    const reading seen = read_while_written(6, writes_each(), true, "mount/shared.bin", "under/shared.bin");
    std::printf("FUSE: %d reads, %d missing, %d torn\n", seen.reads, seen.missing, seen.torn - seen.missing);
    EXPECT_EQ(seen.torn, seen.missing) << "of " << seen.reads << " reads";
    EXPECT_EQ(seen.refused, 0);
    EXPECT_TRUE(is_whole(read_bytes("under/shared.bin")));
    EXPECT_TRUE(drafts_in("under").empty());
    EXPECT_EQ(std::system("umount mount"), 0);
}

INSTANTIATE_TEST_SUITE_P(writers, many_writers, testing::Combine(testing::Values(2, 4, 8), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<int, bool>>& info) {
                             return std::to_string(std::get<0>(info.param)) +
                                    (std::get<1>(info.param) ? "_processes" : "_threads");
                         });

}  // namespace
