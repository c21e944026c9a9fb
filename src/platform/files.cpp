#include "platform/files.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// A draft is named ".tovi-NAME.PID-N.new", after its file, its process and a count, so that each writer has its own,
// in this Tovi or in another that writes in the same folder. Its writer holds it with a lock, which tells the sweep
// that it is alive.
constexpr std::string_view draft_prefix = ".tovi-";
constexpr std::string_view draft_suffix = ".new";
constexpr std::size_t longest_kept_name = 200;   // bytes of the file's own name in its draft's
constexpr std::size_t longest_draft_tail = 24;   // ".PID-N.new"
constexpr std::size_t usual_longest_name = 255;  // where the file system does not say
constexpr auto longest_wait = 2s;                // for a lock that another writer holds
constexpr int longest_link_chain = 40;           // as the kernel's

// Why a file is not written, or nothing when it may be.
using refusal = std::optional<std::string>;

refusal cause_of(int error)
{
    return std::generic_category().message(error);
}

// One line on standard error for every write that is refused, beside whatever the player is told.
bool refuse(const fs::path& file, const std::string& cause)
{
    std::fprintf(stderr, "cannot write %s: %s\n", file.c_str(), cause.c_str());
    return false;
}

struct identity {
    dev_t device;
    ino_t inode;
    bool operator==(const identity&) const = default;
};

identity identity_of(const struct stat& status)
{
    return {status.st_dev, status.st_ino};
}

// Whether the descriptor's file is still the one under the name, which a writer of the same file, or a sweep, may
// have taken away while the lock was waited for.
bool still_named(int descriptor, const fs::path& name)
{
    struct stat opened {};
    struct stat named {};
    return fstat(descriptor, &opened) == 0 && lstat(name.c_str(), &named) == 0 &&
           identity_of(opened) == identity_of(named);
}

// Set by the main thread, and looked at by whichever thread writes.
std::mutex kept_mutex;
std::array<std::optional<identity>, 4> kept;
constexpr std::array<const char*, 4> kept_causes{"is the running cartridge", "is the running BIOS",
                                                 "is the disc's cue sheet", "is the disc's image"};

refusal kept_cause(const struct stat& status)
{
    const std::lock_guard lock(kept_mutex);
    const auto found = std::ranges::find(kept, identity_of(status));
    return found == kept.end() ? refusal() : kept_causes[found - kept.begin()];
}

// Only a regular file that can be written, and that is not kept, is replaced; or a file that is not there yet.
refusal reason_to_keep(const fs::path& target, std::optional<struct stat>& old)
{
    struct stat status {};
    old.reset();
    if (stat(target.c_str(), &status) != 0)
        return errno == ENOENT ? refusal() : cause_of(errno);
    old = status;
    if (S_ISDIR(status.st_mode))
        return "is a folder";
    if (!S_ISREG(status.st_mode))
        return "is not a regular file";
    if (refusal kept_one = kept_cause(status))
        return kept_one;
    if (access(target.c_str(), W_OK) != 0)
        return cause_of(errno);
    return std::nullopt;
}

// A link is followed to the file that it names, whether that is there yet or not, so that the file is replaced and
// not the link.
std::optional<fs::path> real_place(const fs::path& path, int& error)
{
    fs::path place = path;
    for (int links = 0; links < longest_link_chain; ++links) {
        struct stat status {};
        if (lstat(place.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return place;
        std::error_code link_error;
        const fs::path named = fs::read_symlink(place, link_error);
        if (link_error) {
            error = link_error.value();
            return std::nullopt;
        }
        place = named.is_absolute() ? named : place.parent_path() / named;
    }
    error = ELOOP;
    return std::nullopt;
}

// Some network and FUSE file systems cannot lock, and there the writes go ahead without. What is lost there: a draft
// is not held, so a sweep cannot tell it from one that a killed run left, and leaves it; and the writers of one file
// do not take turns, but each still puts a whole draft of its own in the file's place, and the last stands.
enum class lock_result : u8 { taken, held_elsewhere, not_supported };
constexpr const char* lock_held_elsewhere = "another program holds it";

// Waits for the lock, a little at a time, so that a signal or a writer that never lets go cannot hold the program.
lock_result lock_in_time(int descriptor)
{
    const auto deadline = std::chrono::steady_clock::now() + longest_wait;
    for (auto pause = 1ms;; pause = std::min(2 * pause, 16ms)) {
        if (flock(descriptor, LOCK_EX | LOCK_NB) == 0)
            return lock_result::taken;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return lock_result::not_supported;
        if (std::chrono::steady_clock::now() >= deadline)
            return lock_result::held_elsewhere;
        std::this_thread::sleep_for(pause);
    }
}

std::atomic<unsigned> drafts_made;

fs::path folder_of(const fs::path& file)
{
    return file.parent_path().empty() ? "." : file.parent_path();
}

fs::path draft_of(const fs::path& target)
{
    const long longest_name = pathconf(folder_of(target).c_str(), _PC_NAME_MAX);
    const std::size_t room = longest_name > 0 ? static_cast<std::size_t>(longest_name) : usual_longest_name;
    std::string name = target.filename().string();
    const std::size_t around = draft_prefix.size() + longest_draft_tail;
    std::size_t kept_length = std::min({name.size(), longest_kept_name, room > around ? room - around : 1});
    while (kept_length < name.size() && (name[kept_length] & 0xC0) == 0x80)  // not within a character
        --kept_length;
    name.resize(kept_length);
    return target.parent_path() / (std::string(draft_prefix) + name + '.' + std::to_string(getpid()) + '-' +
                                   std::to_string(drafts_made++) + std::string(draft_suffix));
}

// A draft of the writer's own, held until it has taken the file's place or is thrown away.
int make_draft(const fs::path& target, fs::path& draft, refusal& cause)
{
    for (;;) {
        draft = draft_of(target);
        const int descriptor = open(draft.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (descriptor < 0 && errno == EEXIST)
            continue;  // a draft that a killed run of the same number left
        if (descriptor < 0) {
            cause = cause_of(errno);
            return -1;
        }
        // A sweep that opened the draft before it was held removes it, and another one is made.
        const lock_result lock = lock_in_time(descriptor);
        if (lock == lock_result::not_supported || (lock == lock_result::taken && still_named(descriptor, draft)))
            return descriptor;
        close(descriptor);
        if (lock == lock_result::held_elsewhere) {
            cause = lock_held_elsewhere;
            return -1;
        }
    }
}

// A turn at replacing the file: the lock on the file that stands there now. A file that is not there yet has no
// turns; its first writers each put a draft of their own in its place, and the last stands.
int take_turn(const fs::path& target, refusal& cause)
{
    for (;;) {
        const int descriptor = open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        struct stat status {};
        if (descriptor < 0 || fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
            if (descriptor >= 0)
                close(descriptor);
            return -1;  // nothing there, or nothing that is replaced
        }
        const lock_result lock = lock_in_time(descriptor);
        if (lock == lock_result::taken && still_named(descriptor, target))
            return descriptor;
        close(descriptor);
        if (lock == lock_result::not_supported)
            return -1;
        if (lock == lock_result::held_elsewhere) {
            cause = lock_held_elsewhere;
            return -1;
        }
        // Another writer replaced the file while this one waited: the turn is on the new file.
    }
}

// A rename is on disk only once its folder is.
void sync_folder(const fs::path& folder)
{
    const int descriptor = open((folder / ".").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        fsync(descriptor);
        close(descriptor);
    }
}

refusal write_pieces(std::FILE* file, std::initializer_list<std::span<const u8>> pieces)
{
    for (const std::span<const u8> piece : pieces) {
        if (!piece.empty() && std::fwrite(piece.data(), 1, piece.size(), file) != piece.size())
            return cause_of(errno);
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::vector<u8>> file_read(const fs::path& path, std::size_t limit)
{
    // Opening a pipe would wait for ever, and only a regular file has a size.
    const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat status {};
    if (descriptor < 0 || fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        if (descriptor >= 0)
            close(descriptor);
        return std::nullopt;
    }

    std::vector<u8> bytes(std::min<std::uintmax_t>(status.st_size, limit));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t count = read(descriptor, bytes.data() + done, bytes.size() - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        done += count;
    }
    close(descriptor);
    if (done != bytes.size())
        return std::nullopt;
    return bytes;
}

bool file_replace(const fs::path& path, std::initializer_list<std::span<const u8>> pieces)
{
    file_draft draft = file_draft_begin(path);
    if (draft.stream == nullptr)
        return false;
    if (const refusal cause = write_pieces(draft.stream, pieces)) {
        refuse(draft.target, *cause);
        file_draft_close(draft);
        return false;
    }
    const bool written = file_draft_finish(draft);
    return file_draft_close(draft) && written;
}

file_draft file_draft_begin(const fs::path& path)
{
    int link_error = 0;
    const std::optional<fs::path> target = real_place(path, link_error);
    if (!target) {
        refuse(path, *cause_of(link_error));
        return {};
    }
    std::optional<struct stat> old;
    refusal cause = reason_to_keep(*target, old);
    fs::path draft;
    const int descriptor = cause ? -1 : make_draft(*target, draft, cause);
    if (descriptor < 0) {
        refuse(*target, *cause);
        return {};
    }
    if (old)
        fchmod(descriptor, old->st_mode & 07777);
    std::FILE* const stream = fdopen(descriptor, "w");
    if (stream == nullptr) {
        refuse(*target, *cause_of(errno));
        unlink(draft.c_str());
        close(descriptor);
        return {};
    }
    return {stream, draft, *target};
}

bool file_draft_finish(file_draft& draft)
{
    if (draft.stream == nullptr || draft.draft.empty())
        return false;
    if (std::fflush(draft.stream) != 0 || fsync(fileno(draft.stream)) != 0)
        return refuse(draft.target, *cause_of(errno));
    if (std::ferror(draft.stream) != 0)
        return refuse(draft.target, "a write to it failed");

    refusal cause;
    const int turn = take_turn(draft.target, cause);
    // The file may have become one that must not be replaced while the draft was written.
    std::optional<struct stat> old;
    if (!cause)
        cause = reason_to_keep(draft.target, old);
    if (!cause && std::rename(draft.draft.c_str(), draft.target.c_str()) != 0)
        cause = cause_of(errno);
    if (turn >= 0)
        close(turn);
    if (cause)
        return refuse(draft.target, *cause);

    // The draft is the file now, whose writers take their turns on it.
    flock(fileno(draft.stream), LOCK_UN);
    draft.draft.clear();
    sync_folder(folder_of(draft.target));
    return true;
}

bool file_draft_close(file_draft& draft)
{
    if (draft.stream == nullptr)
        return false;
    const bool placed = draft.draft.empty();
    if (!placed)
        unlink(draft.draft.c_str());  // while it is still held, so that no sweep meets it
    const bool closed = std::fclose(draft.stream) == 0;
    draft = {};
    return closed && placed;
}

bool file_can_replace(const fs::path& path)
{
    int link_error = 0;
    const std::optional<fs::path> target = real_place(path, link_error);
    if (!target)
        return refuse(path, *cause_of(link_error));
    std::optional<struct stat> old;
    refusal cause = reason_to_keep(*target, old);
    if (!cause && access(folder_of(*target).c_str(), W_OK) != 0)
        cause = cause_of(errno);
    return !cause || refuse(*target, *cause);
}

void file_sweep_drafts(const fs::path& folder)
{
    std::error_code error;
    for (fs::directory_iterator entry(folder.empty() ? "." : folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const fs::path& place = entry->path();
        const std::string name = place.filename().string();
        struct stat status {};
        if (!name.starts_with(draft_prefix) || !name.ends_with(draft_suffix) || lstat(place.c_str(), &status) != 0 ||
            !S_ISREG(status.st_mode))
            continue;
        // A draft whose writer lives is held. What could not be held, or was taken away in the meantime, stays.
        const int descriptor = open(place.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (descriptor < 0)
            continue;
        if (flock(descriptor, LOCK_EX | LOCK_NB) == 0 && still_named(descriptor, place))
            unlink(place.c_str());
        close(descriptor);
    }
}

void file_keep(kept_file which, const fs::path& path)
{
    struct stat status {};
    const bool found = !path.empty() && stat(path.c_str(), &status) == 0;
    const std::lock_guard lock(kept_mutex);
    kept[static_cast<std::size_t>(which)] = found ? std::optional(identity_of(status)) : std::nullopt;
}

void file_report_failure()
{
    std::fputs("cannot open file.\n", stdout);
}
