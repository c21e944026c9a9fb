// Writes files through the door and nothing else, so that a test can run several at once under a preload that changes
// how files are locked.
//
//   writer replace FILE COUNT   replaces the file COUNT times, and prints how many of those writes were refused
//   writer hold FILE            begins a draft of the file, prints its process's number, and waits to be killed
//   writer sweep FOLDER         sweeps the folder every 5 ms until its standard input ends
//   writer sweep-own FILE       begins a draft, sweeps the draft's folder, puts the draft in the file's place, and
//                               prints whether it was written
#include "platform/files.h"

#include <cstdlib>
#include <poll.h>
#include <string_view>
#include <unistd.h>

namespace {

// A draft that holds the text, on disk and not yet in the file's place; none when the file may not be written.
file_draft draft_holding(const std::filesystem::path& file, const char* text)
{
    file_draft draft = file_draft_begin(file);
    if (draft.stream != nullptr) {
        std::fputs(text, draft.stream);
        std::fflush(draft.stream);
    }
    return draft;
}

}  // namespace

int main(int count, char** words)
{
    if (count < 3)
        return 2;
    const std::string_view command = words[1];
    const std::filesystem::path file = words[2];

    if (command == "replace" && count == 4) {
        int refused = 0;
        for (int round = 0, rounds = std::atoi(words[3]); round < rounds; ++round) {
            const std::vector<u8> version(4096, static_cast<u8>(getpid() + round));
            refused += file_replace(file, {version}) ? 0 : 1;
        }
        std::printf("%d refused\n", refused);
        return 0;
    }
    if (command == "hold") {
        const file_draft held = draft_holding(file, "half");  // until the process is killed
        if (held.stream == nullptr)
            return 1;
        std::printf("%d\n", getpid());
        std::fflush(stdout);
        pause();
    }
    if (command == "sweep") {
        pollfd input{.fd = STDIN_FILENO, .events = POLLIN, .revents = 0};
        while (poll(&input, 1, 5) == 0)
            file_sweep_drafts(file);
        return 0;
    }
    if (command == "sweep-own") {
        file_draft draft = draft_holding(file, "own");
        if (draft.stream == nullptr)
            return 1;
        file_sweep_drafts(file.parent_path());
        const bool written = file_draft_finish(draft);
        std::puts(file_draft_close(draft) && written ? "written" : "refused");
        return 0;
    }
    return 2;
}
