#include "platform/files.h"

#include "common/text.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

namespace {

// A draft is named ".tovi-NAME.PID-N.new", after its file, its process and a random number, so that each writer has
// its own, in this Tovi or in another that writes in the same folder, and so that no one can take its name in advance.
constexpr std::string_view draft_prefix = ".tovi-";
constexpr std::string_view draft_suffix = ".new";
constexpr long longest_kept_name = 200;   // bytes of the file's own name in its draft's
constexpr long longest_draft_tail = 33;   // ".PID-N.new", with 7 digits to the process and 20 to the number
constexpr long usual_longest_name = 255;  // where a file system does not tell its own
constexpr int most_links_followed = 40;   // as the kernel follows
// A sweep can take a draft made with its name before it is held, and Tovi sweeps a folder once or twice a run, so only
// a folder swept without a pause takes many in a row.
constexpr int most_drafts_tried = 256;  // taken, one after the other, before a write gives up
constexpr const char* acl_attribute = "system.posix_acl_access";

// The umask can be read only by setting it, which would race with the files of other threads, so it is read before
// any thread runs. Only a draft made with its name needs it: elsewhere the system tells what a new file gets.
const mode_t umask_at_start = [] {
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}();

// Why a file is not written, or nothing when it may be.
using refusal = std::optional<std::string>;

std::string cause_of(int error)
{
    return std::generic_category().message(error);
}

using identity = std::pair<dev_t, ino_t>;

// Whether the descriptor's file is still the one under the name, which a sweep may have taken away.
bool still_named(int folder, const std::string& name, int descriptor)
{
    struct stat opened {};
    struct stat named {};
    return fstat(descriptor, &opened) == 0 && fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           identity{opened.st_dev, opened.st_ino} == identity{named.st_dev, named.st_ino};
}

// Opened for reading, or, where the file may only be written, for writing, which changes nothing in it; with the lock
// that the opening can take, since some file systems give only a shared one to a file opened for reading.
struct opened {
    int descriptor;
    int lock;
};

opened open_as_allowed(int folder, const std::string& name)
{
    constexpr int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    const int descriptor = openat(folder, name.c_str(), O_RDONLY | flags);
    if (descriptor >= 0 || errno != EACCES)
        return {descriptor, LOCK_SH};
    return {openat(folder, name.c_str(), O_WRONLY | flags), LOCK_EX};
}

// Set by the main thread, and looked at by whichever thread writes; and the folders that this run has swept.
std::mutex state_mutex;
std::array<std::optional<identity>, 4> kept;
std::set<identity> swept_folders;
constexpr std::array<const char*, 4> kept_causes{"is the running cartridge", "is the running BIOS",
                                                 "is the disc's cue sheet", "is the disc's image"};

// Where a walk along a path has come to.
struct walk {
    std::vector<std::string> parts;  // still to take, the next at the back, with "/" for the root
    fs::path reached;                // the folders entered, as they were named
    int links = 0;                   // followed on the way
    bool lost = false;               // in a chain of links too long to tell where it leads
};

void put_before(walk& way, const fs::path& path)
{
    way.parts.insert(way.parts.end(), std::make_reverse_iterator(path.end()), std::make_reverse_iterator(path.begin()));
}

// Puts the path that a link names before the parts still to take. Where anyone may add a file but only its owner may
// remove it, as in /tmp, a link that another user made could aim a write at any file of the player's. The kernel can be
// told not to follow such a link at the end of a path, but not on the way to it, so the door keeps that rule itself,
// whatever the kernel is told: a link there is followed only if it is the player's or the folder owner's.
refusal follow_link(walk& way, int folder, const std::string& link, uid_t link_owner)
{
    if (way.links == most_links_followed) {
        way.lost = true;
        return cause_of(ELOOP);
    }
    struct stat held {};
    if (fstat(folder, &held) != 0)
        return cause_of(errno);
    if ((held.st_mode & S_ISVTX) != 0 && (held.st_mode & S_IWOTH) != 0 && link_owner != geteuid() &&
        link_owner != held.st_uid)
        return (way.links == 0 && way.parts.empty() ? "" : (way.reached / link).string() + " ") +
               "is a link that another user made in a shared folder";
    std::array<char, PATH_MAX> text{};
    const ssize_t length = readlinkat(folder, link.c_str(), text.data(), text.size());
    if (length < 0 || static_cast<std::size_t>(length) == text.size())
        return cause_of(length < 0 ? errno : ENAMETOOLONG);
    ++way.links;
    put_before(way, std::string(text.data(), length));
    return std::nullopt;
}

// Finds the file's folder, held open so that what was checked is what is written, and its name there; or says why not,
// and holds no folder. The path is walked a part at a time, from the root where it begins there, and a link is followed
// to the file that it names, there yet or not, so that the file is replaced and not the link.
refusal find_place(const fs::path& path, file_draft& at)
{
    walk way;
    put_before(way, path.empty() ? "." : path);
    at.folder = open(path.is_absolute() ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    refusal cause = at.folder < 0 ? refusal(cause_of(errno)) : std::nullopt;
    std::string part;
    while (!cause && at.name.empty()) {
        part = std::move(way.parts.back());
        way.parts.pop_back();
        const bool last = way.parts.empty();
        struct stat status {};
        if (part.empty() || part == "." || (last && (part == ".." || part == "/"))) {
            cause = last ? refusal("is a folder") : std::nullopt;
        } else if (fstatat(at.folder, part.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
            if (last && errno == ENOENT)
                at.name = part;  // a file not there yet
            else
                cause = cause_of(errno);
        } else if (S_ISLNK(status.st_mode)) {
            cause = follow_link(way, at.folder, part, status.st_uid);
        } else if (last) {
            at.name = part;
        } else {  // a folder, which is not to have become a link since it was looked at
            const int next = openat(at.folder, part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            cause = next < 0 ? refusal(cause_of(errno)) : std::nullopt;
            close(std::exchange(at.folder, next));
            way.reached /= part;
        }
    }
    at.shown = path.native();
    if (way.links > 0 && !way.lost) {
        fs::path led = way.reached / part;
        for (auto next = way.parts.rbegin(); next != way.parts.rend(); ++next)
            led /= *next;
        at.shown += ", linked to " + led.string();
    }
    if (cause && at.folder >= 0)
        close(std::exchange(at.folder, -1));
    return cause;
}

// The ACL of the descriptor's file, as the system keeps it: empty where it has none, and nothing where it cannot be
// read. A descriptor that only finds its file reads it through the name that /proc gives the descriptor.
std::optional<std::string> acl_of(int descriptor)
{
    const std::string named = file_descriptor_name(descriptor);
    const auto read = [&named, descriptor](char* acl, std::size_t size) {
        const ssize_t length = fgetxattr(descriptor, acl_attribute, acl, size);
        return length >= 0 || errno != EBADF ? length : getxattr(named.c_str(), acl_attribute, acl, size);
    };
    for (;;) {  // again where the list grew between the telling of its size and its reading
        const ssize_t size = read(nullptr, 0);
        std::string acl(std::max<ssize_t>(size, 0), '\0');
        const ssize_t length = size > 0 ? read(acl.data(), acl.size()) : size;
        if (length >= 0)
            return acl.substr(0, length);
        if (errno == ENODATA || errno == EOPNOTSUPP)
            return std::string();
        if (errno != ERANGE)
            return std::nullopt;
    }
}

// What the descriptor's file has, with the ACL given. Where the ACL could not be read, the file is given none, and its
// group, which an ACL may shut out, nothing.
file_access access_of(int descriptor, const std::optional<std::string>& acl)
{
    struct stat status {};
    fstat(descriptor, &status);
    return {.owner = status.st_uid,
            .group = status.st_gid,
            .permissions = status.st_mode & (acl ? 07777 : 07707),
            .acl = acl.value_or("")};
}

// What the file under the name has now, whichever writer's file that is, or nothing where there is none. The file is
// not opened, which would break a lease that another program holds on it, as a file server does; without /proc it is,
// and under a lease its ACL cannot be read.
refusal read_old_access(int folder, const std::string& name, std::optional<file_access>& old)
{
    const int found = openat(folder, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (found < 0)
        return errno == ENOENT ? refusal() : cause_of(errno);
    std::optional<std::string> acl = acl_of(found);
    bool gone = false;
    if (!acl && errno == ENOENT) {  // there is no /proc to read it through, or the file has gone
        const opened file = open_as_allowed(folder, name);
        gone = file.descriptor < 0 && errno == ENOENT;
        acl = file.descriptor >= 0 ? acl_of(file.descriptor) : std::nullopt;
        close(file.descriptor);
    }
    if (!gone)
        old = access_of(found, acl);
    close(found);
    return std::nullopt;
}

// The draft, private until now, is given its file's access a step at a time, none of which lets in anyone whom the
// file shuts out: the owner and the group while it shows them nothing, then the ACL, or none, which sets the mask, and
// last the permissions. The owner and the group are kept where the writer may give them: root any, a user a group of
// his own. A file that becomes the writer's loses its set-user and set-group bits, as a change of owner takes them.
bool give_access(int descriptor, file_access access)
{
    if (fchown(descriptor, access.owner, access.group) != 0) {
        std::ignore = fchown(descriptor, -1, access.group);
        access.permissions &= ~(S_ISUID | S_ISGID);
    }
    const bool acl_given =
        !access.acl.empty() ? fsetxattr(descriptor, acl_attribute, access.acl.data(), access.acl.size(), 0) == 0
                            : fremovexattr(descriptor, acl_attribute) == 0 || errno == ENODATA || errno == EOPNOTSUPP;
    return acl_given && fchmod(descriptor, access.permissions) == 0;
}

// Only a regular file that may be written, and that the machine does not run from, is replaced; or a file that is not
// there yet.
refusal reason_not_to_replace(int folder, const std::string& name)
{
    struct stat status {};
    if (fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? refusal() : cause_of(errno);
    if (S_ISDIR(status.st_mode))
        return "is a folder";
    if (!S_ISREG(status.st_mode))
        return "is not a regular file";
    {
        const std::lock_guard lock(state_mutex);
        if (const auto found = std::ranges::find(kept, identity{status.st_dev, status.st_ino}); found != kept.end())
            return kept_causes[found - kept.begin()];
    }
    return faccessat(folder, name.c_str(), W_OK, 0) == 0 ? refusal() : cause_of(errno);
}

// The process that made a draft, as its name tells; nothing where the name is not a draft's.
std::optional<long> writer_of_draft(std::string_view name)
{
    const std::size_t dash = name.rfind('-');
    const std::size_t dot = name.rfind('.', dash);  // after the file's name, of a byte at least
    const auto is_number = [&name](std::size_t from, std::size_t to) {
        return from < to && to <= name.size() &&
               name.substr(from, to - from).find_first_not_of("0123456789") == std::string_view::npos;
    };
    if (!name.starts_with(draft_prefix) || !name.ends_with(draft_suffix) || dot == std::string_view::npos ||
        dot <= draft_prefix.size() || !is_number(dot + 1, dash) ||
        !is_number(dash + 1, name.size() - draft_suffix.size()))
        return std::nullopt;
    long writer = 0;  // a number too large for a process is no process
    std::from_chars(name.data() + dot + 1, name.data() + dash, writer);
    return writer;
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

// A draft of the writer's own, which nobody else can read, and what the system gives a new file in the folder. The
// writer holds its draft with a lock so that a sweep can tell that it lives, and for nothing else: nobody waits on it.
// Where the file system cannot lock, a draft goes unheld, and a sweep, which cannot tell it from a killed run's, leaves
// it. A file without a name is made as a new file would be, which tells what a new file gets; made private, and held,
// it is named, so that no sweep ever meets it unheld.
refusal make_draft(file_draft& draft)
{
    const int unnamed = openat(draft.folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    const bool made_unnamed = unnamed >= 0;
    if (made_unnamed) {
        draft.made = access_of(unnamed, acl_of(unnamed));
        flock(unnamed, LOCK_EX | LOCK_NB);  // which no sweep can have taken
        draft.draft = draft_name(draft.folder, draft.name);
        const std::string path = file_descriptor_name(unnamed);
        if (fchmod(unnamed, 0600) == 0 &&
            linkat(AT_FDCWD, path.c_str(), draft.folder, draft.draft.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            draft.descriptor = unnamed;
            return std::nullopt;
        }
        const int error = errno;
        close(unnamed);
        if (error != ENOENT)  // which says that there is no /proc to name it from
            return cause_of(error);
    }
    // Made with its name, a draft can be opened by a sweep before it is held, and taken away; then another is made.
    for (int tried = 0; tried < most_drafts_tried; ++tried) {
        draft.draft = draft_name(draft.folder, draft.name);
        const int descriptor = openat(draft.folder, draft.draft.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (descriptor < 0)
            return cause_of(errno);
        if (!made_unnamed) {  // in a folder with a default ACL the draft takes it, narrowed to 0600
            draft.made = access_of(descriptor, acl_of(descriptor));
            if (draft.made.acl.empty())
                draft.made.permissions = 0666 & ~umask_at_start;
        }
        const bool held = flock(descriptor, LOCK_EX | LOCK_NB) == 0;
        if (held ? still_named(draft.folder, draft.draft, descriptor) : errno != EWOULDBLOCK) {
            draft.descriptor = descriptor;
            return std::nullopt;
        }
        close(descriptor);  // whose name the sweep that took it removes
    }
    return "its drafts were taken away as they were made";
}

// Sweeps the folder, unless this run has swept it already and is not asked to again. A draft whose writer lives is
// held. A shared lock tells, and is all that some file systems give on a file opened only for reading. There locks
// belong to the process, so this process's own drafts, which it would be given and then let go of, are passed by; and
// so is what could not be removed: anything in a folder that may not be written, and another user's file in a shared
// folder that is not the player's.
void sweep(int folder, bool again)
{
    struct stat status {};
    if (fstat(folder, &status) != 0 || faccessat(folder, ".", W_OK | X_OK, AT_EACCESS) != 0)
        return;
    if (const std::lock_guard lock(state_mutex);
        !swept_folders.insert(identity{status.st_dev, status.st_ino}).second && !again)
        return;
    const uid_t player = geteuid();
    const long self = getpid();
    const bool only_ones_own = (status.st_mode & S_ISVTX) != 0 && status.st_uid != player;
    const int listed = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* const entries = listed >= 0 ? fdopendir(listed) : nullptr;
    if (entries == nullptr) {
        close(listed);
        return;
    }
    while (const dirent* const entry = readdir(entries)) {
        const std::string name = entry->d_name;
        const std::optional<long> writer = writer_of_draft(name);
        struct stat file {};
        if (!writer || *writer == self || fstatat(folder, name.c_str(), &file, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(file.st_mode) || (only_ones_own && file.st_uid != player))
            continue;
        const opened draft = open_as_allowed(folder, name);
        if (draft.descriptor < 0)
            continue;
        if (flock(draft.descriptor, draft.lock | LOCK_NB) == 0 && still_named(folder, name, draft.descriptor))
            unlinkat(folder, name.c_str(), 0);
        close(draft.descriptor);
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

std::optional<std::vector<u8>> file_read(const fs::path& path, std::size_t limit)
{
    // Opening a pipe would wait for ever, and only a regular file has a size.
    const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat status {};
    std::optional<std::vector<u8>> bytes;
    if (descriptor >= 0 && fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode))
        bytes.emplace(std::min<std::uintmax_t>(status.st_size, limit));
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
    file_draft draft;
    refusal cause = find_place(path, draft);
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
    refusal cause = fsync(draft.descriptor) != 0 ? refusal(cause_of(errno)) : std::nullopt;
    if (!cause)
        cause = reason_not_to_replace(draft.folder, draft.name);
    std::optional<file_access> old;
    if (!cause)
        cause = read_old_access(draft.folder, draft.name, old);
    if (!cause && !give_access(draft.descriptor, old.value_or(draft.made)))
        cause = cause_of(errno);
    if (!cause && renameat(draft.folder, draft.draft.c_str(), draft.folder, draft.name.c_str()) != 0)
        cause = cause_of(errno);
    if (cause) {
        file_refuse(draft.shown, *cause);
        return false;
    }
    draft.placed = true;
    const int folder = openat(draft.folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    fsync(folder);  // a rename is on disk only once its folder is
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
    draft.stream != nullptr ? std::fclose(draft.stream) : close(draft.descriptor);
    close(draft.folder);
    draft = {};
    return placed;
}

bool file_can_replace(const fs::path& path)
{
    file_draft at;
    refusal cause = find_place(path, at);
    if (!cause)
        cause = reason_not_to_replace(at.folder, at.name);
    if (!cause && faccessat(at.folder, ".", W_OK, 0) != 0)
        cause = cause_of(errno);
    if (cause)
        file_refuse(at.shown, *cause);
    file_draft_close(at);  // which holds only the folder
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

void file_sweep_drafts(const fs::path& folder)
{
    const int descriptor = open(folder.empty() ? "." : folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0)
        sweep(descriptor, true);
    close(descriptor);
}

void file_keep(kept_file which, const fs::path& path)
{
    struct stat status {};
    const bool found = !path.empty() && stat(path.c_str(), &status) == 0;
    const std::lock_guard lock(state_mutex);
    kept[static_cast<std::size_t>(which)] =
        found ? std::optional(identity{status.st_dev, status.st_ino}) : std::nullopt;
}

void file_report_failure()
{
    std::fputs("cannot open file.\n", stdout);
}
