#include "platform/files.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <tuple>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

namespace {

// A draft is named ".tovi-NAME.PID-N.new", after its file, its process and a count, so that each writer has its own,
// in this Tovi or in another that writes in the same folder. Its writer holds it with a lock, which tells the sweep
// that it is alive.
constexpr std::string_view draft_prefix = ".tovi-";
constexpr std::string_view draft_suffix = ".new";
constexpr std::size_t longest_kept_name = 200;   // bytes of the file's own name in its draft's
constexpr std::size_t longest_draft_tail = 24;   // ".PID-N.new"
constexpr std::size_t usual_longest_name = 255;  // where the file system does not say
constexpr int most_links_followed = 40;          // as the kernel follows
constexpr int most_drafts_taken = 16;            // by sweeps, one after the other, before a write gives up

// Earlier versions named a draft ".tovi-N.new", after its writer's process or thread, and then ".tovi-NAME.new", after
// one of the files that Tovi writes, whose names end so.
constexpr std::array<std::string_view, 8> earlier_draft_endings{".tbr", ".tsn", ".ini", ".cfg",
                                                                ".log", ".tov", ".bin", "DUMPED"};

// Why a file is not written, or nothing when it may be.
using refusal = std::optional<std::string>;

std::string cause_of(int error)
{
    return std::generic_category().message(error);
}

struct identity {
    dev_t device;
    ino_t inode;
    bool operator==(const identity&) const = default;
    bool operator<(const identity& other) const
    {
        return std::tie(device, inode) < std::tie(other.device, other.inode);
    }
};

identity identity_of(const struct stat& status)
{
    return {status.st_dev, status.st_ino};
}

// Whether the descriptor's file is still the one under the name, which a sweep may have taken away.
bool still_named(int descriptor, const fs::path& name)
{
    struct stat opened {};
    struct stat named {};
    return fstat(descriptor, &opened) == 0 && lstat(name.c_str(), &named) == 0 &&
           identity_of(opened) == identity_of(named);
}

fs::path folder_of(const fs::path& file)
{
    return file.parent_path().empty() ? "." : file.parent_path();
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

// Where anyone may add a file but only its owner may remove it, as in /tmp, a link that another user made could aim a
// write at any file of the player's. The kernel can be told not to follow such a link, but the door follows links
// itself, and keeps that rule whatever the kernel is told: a link there is followed only if it is the player's or the
// folder owner's.
bool is_another_users_link_in_a_shared_folder(const fs::path& link, const struct stat& link_status)
{
    struct stat folder {};
    if (stat(folder_of(link).c_str(), &folder) != 0)
        return true;  // what cannot be told is not followed
    const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    return shared && link_status.st_uid != geteuid() && link_status.st_uid != folder.st_uid;
}

// A link is followed to the file that it names, whether that is there yet or not, so that the file is replaced and
// not the link. The place is as far as the links could be followed.
refusal follow_links(const fs::path& path, fs::path& place)
{
    place = path;
    for (int links = 0;; ++links) {
        struct stat status {};
        if (lstat(place.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return std::nullopt;
        if (links == most_links_followed)
            return cause_of(ELOOP);
        if (is_another_users_link_in_a_shared_folder(place, status))
            return "is a link that another user made in a shared folder";
        std::error_code error;
        const fs::path named = fs::read_symlink(place, error);
        if (error)
            return cause_of(error.value());
        place = named.is_absolute() ? named : place.parent_path() / named;
    }
}

// Only a regular file that may be written, and that the machine does not run from, is replaced; or a file that is not
// there yet. The old file's permissions are given back, for its draft.
refusal reason_not_to_replace(const fs::path& target, std::optional<mode_t>& permissions)
{
    struct stat status {};
    permissions.reset();
    if (stat(target.c_str(), &status) != 0)
        return errno == ENOENT ? refusal() : cause_of(errno);
    if (S_ISDIR(status.st_mode))
        return "is a folder";
    if (!S_ISREG(status.st_mode))
        return "is not a regular file";
    if (refusal kept_one = kept_cause(status))
        return kept_one;
    if (access(target.c_str(), W_OK) != 0)
        return cause_of(errno);
    permissions = status.st_mode & 07777;
    return std::nullopt;
}

// Where the file is to be written, with its links followed, and whether it may be replaced there.
refusal find_target(const fs::path& path, fs::path& target, std::optional<mode_t>& permissions)
{
    if (refusal cause = follow_links(path, target))
        return cause;
    return reason_not_to_replace(target, permissions);
}

// What a name tells of a draft: whether it is one, of this version or of an earlier one, and the process that made it.
struct draft_name {
    bool is_draft = false;
    long writer = 0;  // none where the name does not tell, or is of a number that no process has
};

bool is_number(std::string_view text)
{
    return !text.empty() && std::ranges::all_of(text, [](char c) { return std::isdigit(static_cast<u8>(c)) != 0; });
}

draft_name read_draft_name(std::string_view name)
{
    if (name.size() <= draft_prefix.size() + draft_suffix.size() || !name.starts_with(draft_prefix) ||
        !name.ends_with(draft_suffix))
        return {};
    name = name.substr(draft_prefix.size(), name.size() - draft_prefix.size() - draft_suffix.size());

    const std::size_t dot = name.rfind('.');
    const std::size_t dash = name.rfind('-');
    if (dot != std::string_view::npos && dot > 0 && dash != std::string_view::npos && dash > dot &&
        is_number(name.substr(dot + 1, dash - dot - 1)) && is_number(name.substr(dash + 1))) {
        draft_name draft{.is_draft = true};
        std::from_chars(name.data() + dot + 1, name.data() + dash, draft.writer);
        return draft;
    }
    const bool earlier = is_number(name) || std::ranges::any_of(earlier_draft_endings, [name](std::string_view end) {
                             return name.size() > end.size() && name.ends_with(end);
                         });
    return {.is_draft = earlier};
}

std::atomic<unsigned> drafts_made;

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

// A writer holds its draft with a lock so that a sweep can tell that it lives, and for nothing else: nobody waits on
// it. Some network and FUSE file systems cannot lock. There a draft goes unheld, and a sweep, which cannot tell it from
// one that a killed run left, leaves it; the writes still put whole drafts in their files' places.
enum class draft_hold : u8 { held, taken_by_a_sweep, no_locks_here };

draft_hold hold_draft(int descriptor)
{
    for (;;) {
        if (flock(descriptor, LOCK_EX | LOCK_NB) == 0)
            return draft_hold::held;
        if (errno == EWOULDBLOCK)
            return draft_hold::taken_by_a_sweep;
        if (errno != EINTR)
            return draft_hold::no_locks_here;
    }
}

// A draft of the writer's own, held until it has taken the file's place or is thrown away.
int make_draft(const fs::path& target, fs::path& draft, refusal& cause)
{
    for (int taken = 0; taken < most_drafts_taken;) {
        draft = draft_of(target);
        const int descriptor = open(draft.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (descriptor < 0 && errno == EEXIST)
            continue;  // a draft that a killed run of the same number left
        if (descriptor < 0) {
            cause = cause_of(errno);
            return -1;
        }
        const draft_hold hold = hold_draft(descriptor);
        if (hold == draft_hold::no_locks_here || (hold == draft_hold::held && still_named(descriptor, draft)))
            return descriptor;
        // A sweep opened the draft before it was held, and takes it away. The name is this writer's alone, so it may
        // remove what still stands there, and it makes another.
        unlink(draft.c_str());
        close(descriptor);
        ++taken;
    }
    cause = "its drafts were taken away as they were made";
    return -1;
}

// The folders that this run has swept.
std::mutex swept_mutex;
std::set<identity> swept_folders;

// Whether the run is sweeping the folder for the first time.
bool mark_swept(const fs::path& folder)
{
    struct stat status {};
    if (stat(folder.c_str(), &status) != 0)
        return false;
    const std::lock_guard lock(swept_mutex);
    return swept_folders.insert(identity_of(status)).second;
}

// A draft whose writer lives is held. A shared lock is enough to tell, and is all that some file systems give on a
// file opened only for reading. On those, locks belong to the process, so this process's own drafts, which it would
// be given and would then let go of, are never looked at.
void sweep(const fs::path& folder)
{
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        const fs::path& place = entry->path();
        const draft_name name = read_draft_name(place.filename().string());
        struct stat status {};
        if (!name.is_draft || name.writer == getpid() || lstat(place.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
            continue;
        const int descriptor = open(place.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (descriptor < 0)
            continue;
        if (flock(descriptor, LOCK_SH | LOCK_NB) == 0 && still_named(descriptor, place))
            unlink(place.c_str());
        close(descriptor);
    }
}

// A draft's stream writes straight to the draft, and says once, as it happens, that a write failed.
struct draft_stream {
    int descriptor;
    fs::path target;
    bool failure_said = false;
};

ssize_t write_to_draft(void* cookie, const char* bytes, std::size_t size)
{
    auto& stream = *static_cast<draft_stream*>(cookie);
    for (std::size_t done = 0; done < size;) {
        const ssize_t count = write(stream.descriptor, bytes + done, size - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            if (!std::exchange(stream.failure_said, true))
                file_refuse(stream.target, cause_of(count < 0 ? errno : ENOSPC));
            return 0;  // what the stream takes for a failure
        }
        done += count;
    }
    return static_cast<ssize_t>(size);
}

int close_draft_stream(void* cookie)
{
    auto* const stream = static_cast<draft_stream*>(cookie);
    const int closed = close(stream->descriptor);
    delete stream;
    return closed;
}

std::FILE* open_draft_stream(int descriptor, const fs::path& target)
{
    constexpr cookie_io_functions_t calls{
        .read = nullptr, .write = write_to_draft, .seek = nullptr, .close = close_draft_stream};
    auto* const stream = new draft_stream{descriptor, target};  // freed as the stream closes
    std::FILE* const file = fopencookie(stream, "w", calls);
    if (file == nullptr)
        delete stream;
    return file;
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
    for (const std::span<const u8> piece : pieces) {
        if (!piece.empty())
            std::fwrite(piece.data(), 1, piece.size(), draft.stream);
    }
    const bool written = file_draft_finish(draft);  // which sees a write that failed
    return file_draft_close(draft) && written;
}

file_draft file_draft_begin(const fs::path& path)
{
    fs::path target;
    std::optional<mode_t> permissions;
    refusal cause = find_target(path, target, permissions);
    const fs::path folder = folder_of(target);
    if (!cause && mark_swept(folder))
        sweep(folder);
    fs::path draft;
    const int descriptor = cause ? -1 : make_draft(target, draft, cause);
    if (descriptor < 0) {
        file_refuse(target, *cause);
        return {};
    }
    if (permissions)
        fchmod(descriptor, *permissions);
    std::FILE* const stream = open_draft_stream(descriptor, target);
    if (stream == nullptr) {
        file_refuse(target, cause_of(errno));
        unlink(draft.c_str());
        close(descriptor);
        return {};
    }
    return {.stream = stream, .descriptor = descriptor, .draft = draft, .target = target};
}

bool file_draft_finish(file_draft& draft)
{
    if (draft.stream == nullptr || draft.placed)
        return false;
    // A write that failed has said so.
    if (std::fflush(draft.stream) != 0 || std::ferror(draft.stream) != 0)
        return false;
    if (fsync(draft.descriptor) != 0) {
        file_refuse(draft.target, cause_of(errno));
        return false;
    }

    // The file may have become one that must not be replaced while the draft was written.
    std::optional<mode_t> permissions;
    refusal cause = reason_not_to_replace(draft.target, permissions);
    if (!cause && std::rename(draft.draft.c_str(), draft.target.c_str()) != 0)
        cause = cause_of(errno);
    if (cause) {
        file_refuse(draft.target, *cause);
        return false;
    }
    draft.placed = true;
    sync_folder(folder_of(draft.target));
    return true;
}

bool file_draft_close(file_draft& draft)
{
    if (draft.stream == nullptr)
        return false;
    if (!draft.placed)
        unlink(draft.draft.c_str());  // while it is still held, so that no sweep meets it
    const bool closed = std::fclose(draft.stream) == 0;
    const bool placed = draft.placed;
    draft = {};
    return closed && placed;
}

bool file_can_replace(const fs::path& path)
{
    fs::path target;
    std::optional<mode_t> permissions;
    refusal cause = find_target(path, target, permissions);
    if (!cause && access(folder_of(target).c_str(), W_OK) != 0)
        cause = cause_of(errno);
    if (cause)
        file_refuse(target, *cause);
    return !cause;
}

void file_refuse(const fs::path& path, const std::string& cause)
{
    std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), cause.c_str());
}

void file_sweep_drafts(const fs::path& folder)
{
    const fs::path place = folder.empty() ? "." : folder;
    mark_swept(place);
    sweep(place);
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
