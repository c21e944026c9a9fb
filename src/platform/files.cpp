// The drafts: named, made, held, swept and streamed; and the calls that the rest of Tovi makes of the door.
#include "platform/file_door.h"

#include "common/text.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/file.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A draft is named ".tovi-NAME.PID-N.new", after its file, its process and a random number, so that each writer has
// its own, in this Tovi or in another that writes in the same folder, and so that no one can take its name in advance.
constexpr std::string_view draft_prefix = ".tovi-";
constexpr std::string_view draft_suffix = ".new";
constexpr long longest_kept_name = 200;   // bytes of the file's own name in its draft's
constexpr long longest_draft_tail = 33;   // ".PID-N.new", with 7 digits to the process and 20 to the number
constexpr long usual_longest_name = 255;  // where a file system does not tell its own
// A sweep can take a draft made with its name before it is held, and Tovi sweeps a folder once or twice a run, so only
// a folder swept without a pause takes many in a row.
constexpr int most_drafts_tried = 256;  // taken, one after the other, before a write gives up

// The folders that this run has swept, and the drafts that it holds, whichever thread writes them.
std::mutex state_mutex;
std::set<identity> swept_folders;
std::set<identity> own_drafts;

// A draft of this process's is known by its file, not by the number in its name: in a container every run may have
// the same number.
void count_as_own(int descriptor, bool own)
{
    struct stat status {};
    if (fstat(descriptor, &status) != 0)
        return;
    const std::lock_guard lock(state_mutex);
    if (own)
        own_drafts.insert(identity_of(status));
    else
        own_drafts.erase(identity_of(status));
}

bool is_draft_name(std::string_view name)
{
    const std::size_t dash = name.rfind('-');
    const std::size_t dot = name.rfind('.', dash);  // after the file's name, of a byte at least
    const auto is_number = [&name](std::size_t from, std::size_t to) {
        return from < to && to <= name.size() &&
               name.substr(from, to - from).find_first_not_of("0123456789") == std::string_view::npos;
    };
    return name.starts_with(draft_prefix) && name.ends_with(draft_suffix) && dot != std::string_view::npos &&
           dot > draft_prefix.size() && is_number(dot + 1, dash) &&
           is_number(dash + 1, name.size() - draft_suffix.size());
}

// A draft keeps as much of its file's name as the folder leaves room for, and where the name is text, whole characters
// of it, since some file systems take only text for names.
std::string draft_name(int folder, const std::string& name)
{
    const long longest_name = fpathconf(folder, _PC_NAME_MAX);
    const long room = (longest_name > 0 ? longest_name : usual_longest_name) - static_cast<long>(draft_prefix.size()) -
                      longest_draft_tail;
    auto kept_length = std::min<std::size_t>(name.size(), std::clamp(room, 1L, longest_kept_name));
    if (is_text({reinterpret_cast<const u8*>(name.data()), name.size()})) {
        while (kept_length > 1 && (name[kept_length] & 0xC0) == 0x80)  // within a character
            --kept_length;
    }
    const u64 number = u64{arc4random()} << 32 | arc4random();
    return std::string(draft_prefix) + name.substr(0, kept_length) + '.' + std::to_string(getpid()) + '-' +
           std::to_string(number) + std::string(draft_suffix);
}

// What a new file gets in the folder, where none can be made without a name: an empty file made there as any program
// makes one, looked at, and removed at once. It is named as a draft, so that a sweep takes it where a run is killed
// before it is removed.
std::optional<file_access> new_file_access(int folder, const std::string& name)
{
    const std::string probe = draft_name(folder, name);
    const int made = openat(folder, probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
    if (made < 0)
        return std::nullopt;
    std::optional<file_access> access = access_of(made);
    const int error = errno;
    unlinkat(folder, probe.c_str(), 0);
    close(made);
    errno = error;
    return access;
}

// A draft of the writer's own, which nobody else can read, and what the system gives a new file in the folder. The
// writer holds its draft with a lock so that a sweep can tell that it lives, and for nothing else: nobody waits on it.
// Where the file system cannot lock, a draft goes unheld, and a sweep, which cannot tell it from a killed run's, leaves
// it. A file without a name is made as a new file would be, which tells what a new file gets; made private, and held,
// it is named, so that no sweep ever meets it unheld.
refusal make_draft(file_draft& draft)
{
    std::optional<file_access> made;
    if (const int unnamed = openat(draft.folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666); unnamed >= 0) {
        made = access_of(unnamed);
        const int looked = errno;           // why it told nothing, where it did not
        flock(unnamed, LOCK_EX | LOCK_NB);  // which no sweep can have taken
        count_as_own(unnamed, true);
        draft.draft = draft_name(draft.folder, draft.name);
        const std::string path = file_descriptor_name(unnamed);
        const bool named = made && fchmod(unnamed, 0600) == 0 &&
                           linkat(AT_FDCWD, path.c_str(), draft.folder, draft.draft.c_str(), AT_SYMLINK_FOLLOW) == 0;
        const int error = made ? errno : looked;
        if (named) {
            draft.descriptor = unnamed;
            draft.made = *made;
            return allowed;
        }
        count_as_own(unnamed, false);
        close(unnamed);
        if (!made || error != ENOENT)  // which says that there is no /proc to name it from
            return cause_of(error);
    } else if (made = new_file_access(draft.folder, draft.name); !made) {
        return cause_of(errno);
    }
    draft.made = *made;
    // Made with its name, a draft can be opened by a sweep before it is held, and taken away; then another is made.
    // In a folder with a default ACL the draft takes it, narrowed to 0600.
    for (int tried = 0; tried < most_drafts_tried; ++tried) {
        draft.draft = draft_name(draft.folder, draft.name);
        const int descriptor =
            openat(draft.folder, draft.draft.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0600);
        if (descriptor < 0)
            return cause_of(errno);
        count_as_own(descriptor, true);
        const bool held = flock(descriptor, LOCK_EX | LOCK_NB) == 0;
        if (held ? still_named(draft.folder, draft.draft, descriptor) : errno != EWOULDBLOCK) {
            draft.descriptor = descriptor;
            return allowed;
        }
        count_as_own(descriptor, false);
        close(descriptor);  // whose name the sweep that took it removes
    }
    return "its drafts were taken away as they were made";
}

// Sweeps the folder, unless this run has swept it already and is not asked to again. A draft whose writer lives is
// held. A shared lock tells, and is all that some file systems give on a file opened only for reading. There locks
// belong to the process, so this process's own drafts, whose locks it would be given and then let go of, are passed by
// unopened; and so is what it could not remove: anything in a folder that may not be written, and another user's file
// in a shared folder that is not the player's.
void sweep(int folder, bool again)
{
    struct stat status {};
    if (fstat(folder, &status) != 0 || faccessat(folder, ".", W_OK | X_OK, AT_EACCESS) != 0)
        return;
    if (const std::lock_guard lock(state_mutex); !swept_folders.insert(identity_of(status)).second && !again)
        return;
    const uid_t player = geteuid();
    const bool only_ones_own = (status.st_mode & S_ISVTX) != 0 && status.st_uid != player;
    const int listed = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* const entries = listed >= 0 ? fdopendir(listed) : nullptr;
    if (entries == nullptr) {
        close(listed);
        return;
    }
    while (const dirent* const entry = readdir(entries)) {
        const std::string name = entry->d_name;
        struct stat file {};
        if (!is_draft_name(name) || fstatat(folder, name.c_str(), &file, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(file.st_mode) || (only_ones_own && file.st_uid != player))
            continue;
        const std::lock_guard lock(state_mutex);  // so that no draft of this process's becomes one meanwhile
        if (own_drafts.contains(identity_of(file)))
            continue;
        const int found = openat(folder, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        struct stat looked {};
        const int draft = found >= 0 && fstat(found, &looked) == 0 && identity_of(looked) == identity_of(file)
                              ? open_found(found, folder, name, {.or_for_writing = true})
                              : -1;
        close(found);
        const bool for_reading = draft >= 0 && (fcntl(draft, F_GETFL) & O_ACCMODE) == O_RDONLY;
        if (draft >= 0 && flock(draft, (for_reading ? LOCK_SH : LOCK_EX) | LOCK_NB) == 0 &&
            still_named(folder, name, draft))
            unlinkat(folder, name.c_str(), 0);
        close(draft);
    }
    closedir(entries);
}

// A draft's stream writes straight to the draft, and says once, as it happens, that a write failed.
struct draft_stream {
    int descriptor;
    std::string shown;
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
                file_refuse(stream.shown, cause_of(count < 0 ? errno : ENOSPC));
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

}  // namespace

// Only a regular file is opened, so that nothing waits on a pipe or a device: it is looked at through a descriptor that
// only finds it, and opened through the name that /proc gives that descriptor. Without /proc it is opened by its name,
// in a way that waits for nothing, and read only if it is the file looked at.
std::optional<std::vector<u8>> file_read(const fs::path& path, std::size_t limit)
{
    const int found = open(path.c_str(), O_PATH | O_CLOEXEC);
    struct stat looked {};
    const int descriptor =
        found >= 0 && fstat(found, &looked) == 0 ? open_found(found, AT_FDCWD, path, {.follow_link = true}) : -1;
    close(found);
    struct stat opened {};
    std::optional<std::vector<u8>> bytes;
    if (descriptor >= 0 && fstat(descriptor, &opened) == 0 && identity_of(opened) == identity_of(looked))
        bytes.emplace(std::min<std::uintmax_t>(opened.st_size, limit));
    for (std::size_t done = 0; bytes && done < bytes->size();) {
        const ssize_t count = read(descriptor, bytes->data() + done, bytes->size() - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            bytes.reset();  // shorter than it was, or unreadable
        else
            done += count;
    }
    close(descriptor);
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
    file_place place = find_place(path);
    file_draft draft;
    draft.folder = place.folder;
    draft.name = std::move(place.name);
    draft.shown = std::move(place.shown);
    refusal cause = place.cause;
    if (!cause)
        cause = reason_not_to_replace(draft.folder, draft.name);
    if (!cause)
        sweep(draft.folder, false);
    if (!cause)
        cause = make_draft(draft);
    if (!cause) {
        constexpr cookie_io_functions_t calls{
            .read = nullptr, .write = write_to_draft, .seek = nullptr, .close = close_draft_stream};
        auto* const stream = new draft_stream{draft.descriptor, draft.shown};  // freed as the stream closes
        draft.stream = fopencookie(stream, "w", calls);
        if (draft.stream == nullptr) {
            delete stream;
            cause = cause_of(errno);
        }
    }
    if (cause) {
        file_refuse(draft.shown, *cause);
        file_draft_close(draft);
    }
    return draft;
}

bool file_draft_finish(file_draft& draft)
{
    // A write that failed has said so.
    if (draft.stream == nullptr || draft.placed || std::fflush(draft.stream) != 0 || std::ferror(draft.stream) != 0)
        return false;
    // The file may have become one that must not be replaced while the draft was written. Only now is the draft given
    // the file's access, or a new file's, so that it is never read by anyone who may not read the file.
    refusal cause = fsync(draft.descriptor) != 0 ? refusal(cause_of(errno)) : allowed;
    old_file old;
    if (!cause)
        old = look_at_old(draft.folder, draft.name);
    if (!cause)
        cause = old.cause;
    if (!cause)
        cause = give_access(draft.descriptor, old.access.value_or(draft.made));
    if (!cause && renameat(draft.folder, draft.draft.c_str(), draft.folder, draft.name.c_str()) != 0)
        cause = cause_of(errno);
    if (cause) {
        file_refuse(draft.shown, *cause);
        return false;
    }
    draft.placed = true;
    // A rename is on disk only once its folder is; a folder that may not be read is synced with its whole disk. The
    // file is in its place whatever the sync says, so the write is done, but it may not last.
    const int folder = openat(draft.folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if ((folder >= 0 ? fsync(folder) : syncfs(draft.descriptor)) != 0)
        std::fprintf(stderr, "%s is written, but may not last: %s\n", draft.shown.c_str(), cause_of(errno).c_str());
    close(folder);
    return true;
}

// Once the draft has taken the file's place, the write is done, whatever the close says: some network and FUSE file
// systems report a failure there of what is already on disk.
bool file_draft_close(file_draft& draft)
{
    const bool placed = draft.placed;
    if (draft.descriptor >= 0 && !placed)
        unlinkat(draft.folder, draft.draft.c_str(), 0);
    if (draft.descriptor >= 0)
        count_as_own(draft.descriptor, false);
    draft.stream != nullptr ? std::fclose(draft.stream) : close(draft.descriptor);
    close(draft.folder);
    draft = {};
    return placed;
}

bool file_can_replace(const fs::path& path)
{
    const file_place place = find_place(path);
    refusal cause = place.cause;
    if (!cause)
        cause = reason_not_to_replace(place.folder, place.name);
    if (!cause && faccessat(place.folder, ".", W_OK, 0) != 0)
        cause = cause_of(errno);
    if (cause)
        file_refuse(place.shown, *cause);
    close(place.folder);
    return !cause;
}

std::string file_descriptor_name(int descriptor)
{
    return "/proc/self/fd/" + std::to_string(descriptor);
}

void file_refuse(const fs::path& path, const std::string& cause)
{
    std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), cause.c_str());
}

// The folder is found as a write finds it, under the same rule for links.
void file_sweep_drafts(const fs::path& folder)
{
    const file_place place = find_folder(folder);
    if (!place.cause)
        sweep(place.folder, true);
    close(place.folder);
}

void file_report_failure()
{
    std::fputs("cannot open file.\n", stdout);
}
