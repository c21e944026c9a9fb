#include "platform/files.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <dirent.h>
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

// A draft is named ".tovi-NAME.PID-N.new", after its file, its process and a random number, so that each writer has
// its own, in this Tovi or in another that writes in the same folder, and so that no one else can take its name in
// advance. Its writer holds it with a lock, which tells the sweep that it is alive.
constexpr std::string_view draft_prefix = ".tovi-";
constexpr std::string_view draft_suffix = ".new";
constexpr std::size_t longest_kept_name = 200;   // bytes of the file's own name in its draft's
constexpr std::size_t longest_draft_tail = 33;   // ".PID-N.new", with 7 digits to the process and 20 to the number
constexpr std::size_t usual_longest_name = 255;  // where the file system does not say
constexpr int most_links_followed = 40;          // as the kernel follows
// A sweep can take a draft only between its making and its hold, and Tovi sweeps a folder once or twice a run, so only
// a folder swept without a pause takes many in a row.
constexpr int most_drafts_tried = 256;  // taken, one after the other, before a write gives up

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
    // Not a defaulted <=>, which this clang-tidy takes for a use of 0 as a pointer.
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
bool still_named(int folder, const std::string& name, int descriptor)
{
    struct stat opened {};
    struct stat named {};
    return fstat(descriptor, &opened) == 0 && fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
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

// Where anyone may add a file but only its owner may remove it, as in /tmp, a link that another user made could aim a
// write at any file of the player's. The kernel can be told not to follow such a link at the end of a path, but not on
// the way to it, so the door follows every link itself, and keeps that rule whatever the kernel is told: a link there
// is followed only if it is the player's or the folder owner's.
bool is_another_users_link_in_a_shared_folder(int folder, const struct stat& link)
{
    struct stat status {};
    if (fstat(folder, &status) != 0)
        return true;  // what cannot be told is not followed
    const bool shared = (status.st_mode & S_ISVTX) != 0 && (status.st_mode & S_IWOTH) != 0;
    return shared && link.st_uid != geteuid() && link.st_uid != status.st_uid;
}

// The parts of a path, put on the walk's stack so that the first is taken first.
void push_parts(std::string_view path, std::vector<std::string>& parts)
{
    const std::size_t below = parts.size();
    for (std::size_t start = 0; start <= path.size();) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        parts.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    std::reverse(parts.begin() + static_cast<std::ptrdiff_t>(below), parts.end());
}

// Where a file is: its folder, open, so that what was checked is what is written, and its name there.
struct place {
    int folder = -1;
    std::string name;
    std::string shown;  // as it was asked for, and where links led
};

// The walk to a file, one part of its path at a time from the folder reached so far. A link is followed to the file
// that it names, whether that is there yet or not, so that the file is replaced and not the link.
struct walk {
    std::string asked;
    std::vector<std::string> parts;  // still to take, the next at the back
    fs::path reached;                // as its parts were taken
    int links = 0;
    bool lost = false;  // in a chain too long to tell where it leads
};

// The file as a refusal names it: as it was asked for, and where the links led, when they did.
std::string shown_at(const walk& way, const std::string& part)
{
    if (way.links == 0 || way.lost)
        return way.asked;
    fs::path led = way.reached / part;
    for (auto next = way.parts.rbegin(); next != way.parts.rend(); ++next)
        led /= *next;
    return way.asked + ", linked to " + led.string();
}

refusal follow_link(walk& way, place& at, const std::string& part, const struct stat& link)
{
    if (way.links == most_links_followed) {
        way.lost = true;
        return cause_of(ELOOP);
    }
    if (is_another_users_link_in_a_shared_folder(at.folder, link)) {
        const bool asked_itself = way.links == 0 && way.parts.empty();
        return (asked_itself ? "" : (way.reached / part).string() + " ") +
               "is a link that another user made in a shared folder";
    }
    std::array<char, PATH_MAX> text{};
    const ssize_t length = readlinkat(at.folder, part.c_str(), text.data(), text.size());
    if (length < 0 || static_cast<std::size_t>(length) == text.size())
        return cause_of(length < 0 ? errno : ENAMETOOLONG);
    if (text[0] == '/') {
        const int root = open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (root < 0)
            return cause_of(errno);
        close(at.folder);
        at.folder = root;
        way.reached = "/";
    }
    ++way.links;
    push_parts({text.data(), static_cast<std::size_t>(length)}, way.parts);
    return std::nullopt;
}

// Goes on from the folder reached into the next, which is not to be a link.
refusal enter(walk& way, place& at, const std::string& part)
{
    const int next = openat(at.folder, part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0)
        return cause_of(errno);
    close(at.folder);
    at.folder = next;
    way.reached /= part;
    return std::nullopt;
}

// Takes the next part of the path. The walk ends when the file's name in its folder is found.
refusal take_part(walk& way, place& at, const std::string& part)
{
    const bool last = way.parts.empty();
    if (part.empty() || part == "." || part == "..") {
        if (last)
            return "is a folder";
        return part == ".." ? enter(way, at, part) : std::nullopt;
    }
    struct stat status {};
    if (fstatat(at.folder, part.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        if (last && errno == ENOENT)
            at.name = part;  // a file not there yet
        return at.name.empty() ? refusal(cause_of(errno)) : std::nullopt;
    }
    if (S_ISLNK(status.st_mode))
        return follow_link(way, at, part, status);
    if (last) {
        at.name = part;
        return std::nullopt;
    }
    return enter(way, at, part);  // which a part that became a link since it was looked at does not
}

// Finds the file's place; when it cannot, says why, and holds no folder.
refusal find_place(const fs::path& path, place& at)
{
    walk way{.asked = path.native(), .parts = {}, .reached = path.is_absolute() ? "/" : "", .links = 0, .lost = false};
    push_parts(way.asked, way.parts);
    at = {.folder = open(path.is_absolute() ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC),
          .name = {},
          .shown = way.asked};
    refusal cause = at.folder < 0 ? refusal(cause_of(errno)) : std::nullopt;
    std::string part;
    while (!cause && at.name.empty()) {
        part = std::move(way.parts.back());
        way.parts.pop_back();
        cause = take_part(way, at, part);
    }
    at.shown = shown_at(way, part);
    if (cause && at.folder >= 0) {
        close(at.folder);
        at.folder = -1;
    }
    return cause;
}

// Only a regular file that may be written, and that the machine does not run from, is replaced; or a file that is not
// there yet. The old file's permissions are given back, for its draft.
refusal reason_not_to_replace(int folder, const std::string& name, std::optional<mode_t>& permissions)
{
    struct stat status {};
    permissions.reset();
    if (fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? refusal() : cause_of(errno);
    if (S_ISDIR(status.st_mode))
        return "is a folder";
    if (!S_ISREG(status.st_mode))
        return "is not a regular file";
    if (refusal kept_one = kept_cause(status))
        return kept_one;
    if (faccessat(folder, name.c_str(), W_OK, 0) != 0)
        return cause_of(errno);
    permissions = status.st_mode & 07777;
    return std::nullopt;
}

// Where the file is to be written, and whether it may be replaced there. The folder may be held either way.
refusal find_target(const fs::path& path, place& at)
{
    std::optional<mode_t> permissions;  // which the draft takes only as it is placed
    refusal cause = find_place(path, at);
    return cause ? cause : reason_not_to_replace(at.folder, at.name, permissions);
}

// The permissions that a new file takes. The umask can be read without being set, which would race with the files of
// other threads, only in the process's status.
mode_t new_file_permissions()
{
    unsigned mask = 022;  // where the status does not say
    if (std::FILE* const status = std::fopen("/proc/self/status", "re")) {
        for (std::array<char, 128> line{}; std::fgets(line.data(), line.size(), status) != nullptr;) {
            const std::string_view text = line.data();
            if (text.starts_with("Umask:")) {
                const std::size_t digits = std::min(text.find_first_of("01234567"), text.size());
                std::from_chars(text.data() + digits, text.data() + text.size(), mask, 8);
                break;
            }
        }
        std::fclose(status);
    }
    return 0666 & ~mask;
}

// The process that made a draft, as its name tells; nothing where the name is not a draft's.
std::optional<long> writer_of_draft(std::string_view name)
{
    if (name.size() <= draft_prefix.size() + draft_suffix.size() || !name.starts_with(draft_prefix) ||
        !name.ends_with(draft_suffix))
        return std::nullopt;
    name = name.substr(draft_prefix.size(), name.size() - draft_prefix.size() - draft_suffix.size());
    const auto is_number = [](std::string_view text) {
        return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
    };
    const std::size_t dot = name.rfind('.');
    const std::size_t dash = name.rfind('-');
    if (dot == std::string_view::npos || dot == 0 || dash == std::string_view::npos || dash < dot ||
        !is_number(name.substr(dot + 1, dash - dot - 1)) || !is_number(name.substr(dash + 1)))
        return std::nullopt;
    long writer = 0;  // a number too large for a process is no process
    std::from_chars(name.data() + dot + 1, name.data() + dash, writer);
    return writer;
}

std::string draft_name(int folder, const std::string& name)
{
    const long longest_name = fpathconf(folder, _PC_NAME_MAX);
    const std::size_t room = longest_name > 0 ? static_cast<std::size_t>(longest_name) : usual_longest_name;
    const std::size_t around = draft_prefix.size() + longest_draft_tail;
    std::size_t kept_length = std::min({name.size(), longest_kept_name, room > around ? room - around : 1});
    // Not within a character, where the name is text: back to the first byte of the character, at most three bytes
    // before. A name of other bytes is cut where it must be.
    if (kept_length < name.size()) {
        const auto within = [&name](std::size_t at) { return (name[at] & 0xC0) == 0x80; };
        std::size_t start = kept_length;
        while (start + 3 > kept_length && start > 0 && within(start))
            --start;
        if (start > 0 && !within(start))
            kept_length = start;
    }
    const u64 number = u64{arc4random()} << 32 | arc4random();
    return std::string(draft_prefix) + name.substr(0, kept_length) + '.' + std::to_string(getpid()) + '-' +
           std::to_string(number) + std::string(draft_suffix);
}

// A writer holds its draft with a lock so that a sweep can tell that it lives, and for nothing else: nobody waits on
// it. Some network and FUSE file systems cannot lock. There a draft goes unheld, and a sweep, which cannot tell it from
// one that a killed run left, leaves it; the writes still put whole drafts in their files' places.
enum class draft_hold : u8 { held, taken_by_a_sweep, no_locks_here };

draft_hold hold_draft(int descriptor)
{
    if (flock(descriptor, LOCK_EX | LOCK_NB) == 0)
        return draft_hold::held;
    return errno == EWOULDBLOCK ? draft_hold::taken_by_a_sweep : draft_hold::no_locks_here;
}

// Where the file system can make a file without a name, the draft is held before it is named, so that no sweep ever
// meets it unheld.
int make_unnamed_draft(const place& at, std::string& draft, refusal& cause)
{
    const int descriptor = openat(at.folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return -1;
    hold_draft(descriptor);  // which no sweep can have taken
    const std::string unnamed = "/proc/self/fd/" + std::to_string(descriptor);
    for (int tried = 0; tried < most_drafts_tried; ++tried) {
        draft = draft_name(at.folder, at.name);
        if (linkat(AT_FDCWD, unnamed.c_str(), at.folder, draft.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return descriptor;
        if (errno != EEXIST) {
            close(descriptor);  // there is no /proc to name it from, and a draft is made with its name instead
            return -1;
        }
    }
    close(descriptor);
    cause = "its drafts were taken away as they were made";
    return -1;
}

// A draft of the writer's own, held until it has taken the file's place or is thrown away. Made with its name, it can
// be opened by a sweep before it is held, and taken away; then the writer makes another.
int make_draft(const place& at, std::string& draft, refusal& cause)
{
    if (const int descriptor = make_unnamed_draft(at, draft, cause); descriptor >= 0 || cause)
        return descriptor;
    for (int tried = 0; tried < most_drafts_tried; ++tried) {
        draft = draft_name(at.folder, at.name);
        const int descriptor = openat(at.folder, draft.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (descriptor < 0 && errno == EEXIST)
            continue;
        if (descriptor < 0) {
            cause = cause_of(errno);
            return -1;
        }
        const draft_hold hold = hold_draft(descriptor);
        if (hold == draft_hold::no_locks_here ||
            (hold == draft_hold::held && still_named(at.folder, draft, descriptor)))
            return descriptor;
        unlinkat(at.folder, draft.c_str(), 0);  // the name is this writer's alone
        close(descriptor);
    }
    cause = "its drafts were taken away as they were made";
    return -1;
}

// The folders that this run has swept.
std::mutex swept_mutex;
std::set<identity> swept_folders;

// Whether the run is sweeping the folder for the first time.
bool mark_swept(int folder)
{
    struct stat status {};
    if (fstat(folder, &status) != 0)
        return false;
    const std::lock_guard lock(swept_mutex);
    return swept_folders.insert(identity_of(status)).second;
}

// A draft whose writer lives is held. A shared lock is enough to tell, and is all that some file systems give on a
// file opened only for reading. On those, locks belong to the process, so this process's own drafts, which it would
// be given and would then let go of, are never looked at. Nor is a file that could not be removed: any, in a folder
// that may not be written, and another user's in a shared folder that is not the player's.
void sweep(int folder)
{
    struct stat status {};
    if (fstat(folder, &status) != 0 || faccessat(folder, ".", W_OK | X_OK, AT_EACCESS) != 0)
        return;
    const bool only_ones_own = (status.st_mode & S_ISVTX) != 0 && status.st_uid != geteuid();
    const int listed = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* const entries = listed >= 0 ? fdopendir(listed) : nullptr;
    if (entries == nullptr) {
        if (listed >= 0)
            close(listed);
        return;
    }
    while (const dirent* const entry = readdir(entries)) {
        const std::string name = entry->d_name;
        const std::optional<long> writer = writer_of_draft(name);
        struct stat file {};
        if (!writer || *writer == getpid() || fstatat(folder, name.c_str(), &file, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(file.st_mode) || (only_ones_own && file.st_uid != geteuid()))
            continue;
        const int descriptor = openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (descriptor < 0)
            continue;
        if (flock(descriptor, LOCK_SH | LOCK_NB) == 0 && still_named(folder, name, descriptor))
            unlinkat(folder, name.c_str(), 0);
        close(descriptor);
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

std::FILE* open_draft_stream(int descriptor, const std::string& shown)
{
    constexpr cookie_io_functions_t calls{
        .read = nullptr, .write = write_to_draft, .seek = nullptr, .close = close_draft_stream};
    auto* const stream = new draft_stream{descriptor, shown};  // freed as the stream closes
    std::FILE* const file = fopencookie(stream, "w", calls);
    if (file == nullptr)
        delete stream;
    return file;
}

// A rename is on disk only once its folder is.
void sync_folder(int folder)
{
    const int descriptor = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
    place at;
    refusal cause = find_target(path, at);
    if (!cause && mark_swept(at.folder))
        sweep(at.folder);
    std::string draft;
    const int descriptor = cause ? -1 : make_draft(at, draft, cause);
    std::FILE* const stream = descriptor < 0 ? nullptr : open_draft_stream(descriptor, at.shown);
    if (stream == nullptr) {
        file_refuse(at.shown, cause ? *cause : cause_of(errno));
        if (descriptor >= 0) {
            unlinkat(at.folder, draft.c_str(), 0);
            close(descriptor);
        }
        if (at.folder >= 0)
            close(at.folder);
        return {};
    }
    return {.stream = stream,
            .descriptor = descriptor,
            .folder = at.folder,
            .name = at.name,
            .draft = draft,
            .shown = at.shown,
            .placed = false};
}

bool file_draft_finish(file_draft& draft)
{
    if (draft.stream == nullptr || draft.placed)
        return false;
    // A write that failed has said so.
    if (std::fflush(draft.stream) != 0 || std::ferror(draft.stream) != 0)
        return false;
    if (fsync(draft.descriptor) != 0) {
        file_refuse(draft.shown, cause_of(errno));
        return false;
    }

    // The file may have become one that must not be replaced while the draft was written. Only now does the draft take
    // the file's permissions, so that it is never read by anyone who may not read the file.
    std::optional<mode_t> permissions;
    refusal cause = reason_not_to_replace(draft.folder, draft.name, permissions);
    if (!cause && fchmod(draft.descriptor, permissions.value_or(new_file_permissions())) != 0)
        cause = cause_of(errno);
    if (!cause && renameat(draft.folder, draft.draft.c_str(), draft.folder, draft.name.c_str()) != 0)
        cause = cause_of(errno);
    if (cause) {
        file_refuse(draft.shown, *cause);
        return false;
    }
    draft.placed = true;
    sync_folder(draft.folder);
    return true;
}

bool file_draft_close(file_draft& draft)
{
    if (draft.stream == nullptr)
        return false;
    if (!draft.placed)
        unlinkat(draft.folder, draft.draft.c_str(), 0);
    const bool closed = std::fclose(draft.stream) == 0;
    close(draft.folder);
    const bool placed = draft.placed;
    draft = {};
    return closed && placed;
}

bool file_can_replace(const fs::path& path)
{
    place at;
    refusal cause = find_target(path, at);
    if (!cause && faccessat(at.folder, ".", W_OK, 0) != 0)
        cause = cause_of(errno);
    if (at.folder >= 0)
        close(at.folder);
    if (cause)
        file_refuse(at.shown, *cause);
    return !cause;
}

void file_refuse(const fs::path& path, const std::string& cause)
{
    std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), cause.c_str());
}

void file_sweep_drafts(const fs::path& folder)
{
    const int descriptor = open(folder.empty() ? "." : folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    mark_swept(descriptor);
    sweep(descriptor);
    close(descriptor);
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
