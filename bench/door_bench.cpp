// The first write in a folder that holds a crowd: of plain files; in a shared folder, of another user's files named as
// drafts are; and of another user's files under the very names that the player's drafts would take if they were
// counted. The player is a user, not root, who could remove any file there.
#include "platform/files.h"
#include "support/scratch.h"
#include "support/users.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int crowd_size = 100'000;

enum class crowd : u8 { plain_files, other_users_drafts, taken_names };

std::string name_in(crowd kind, int number)
{
    const std::string count = std::to_string(number);
    switch (kind) {
    case crowd::plain_files: return "file" + count;
    case crowd::other_users_drafts: return ".tovi-game.tbr." + std::to_string(100'000 + number) + "-0.new";
    case crowd::taken_names: return ".tovi-game.tbr." + std::to_string(getpid()) + "-" + count + ".new";
    }
    return count;
}

void first_write_among(benchmark::State& state, crowd kind)
{
    if (!can_become_users()) {
        state.SkipWithError("only root can make another user's files and become a player");
        return;
    }
    const scratch_folder folder;
    fs::permissions(".", fs::perms::all | fs::perms::sticky_bit);
    for (int number = 0; number < crowd_size; ++number) {
        const int file = open(name_in(kind, number).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (file < 0 || fchown(file, other_user, other_user) != 0) {
            state.SkipWithError("the crowd could not be made");
            return;
        }
        close(file);
    }
    const std::vector<u8> save(64 * 1024, 7);
    if (setegid(player_user) != 0 || seteuid(player_user) != 0) {
        state.SkipWithError("could not become the player");
        return;
    }
    for ([[maybe_unused]] auto write : state) {
        file_sweep_drafts(".");
        benchmark::DoNotOptimize(file_replace("game.tbr", {save}));
    }
    std::ignore = seteuid(0);
    std::ignore = setegid(0);
}

}  // namespace

BENCHMARK_CAPTURE(first_write_among, plain_files, crowd::plain_files)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(first_write_among, other_users_drafts, crowd::other_users_drafts)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(first_write_among, taken_names, crowd::taken_names)->Unit(benchmark::kMillisecond);
