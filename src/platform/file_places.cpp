// Where a file that Tovi writes is, and whether what stands there may be replaced: the walk along its path, the rule
// for links on the way, and the files that the machine runs from.
#include "platform/file_door.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <mutex>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int most_links_followed = 40;  // as the kernel follows

// Each kept file is held open, so that its inode, and with it what tells it, goes to no other file while it is kept,
// also once it is removed. Set by the main thread, and looked at by whichever thread writes.
struct kept_hold {
    int descriptor = -1;
    identity file{};
};
std::mutex kept_mutex;
std::array<kept_hold, 4> kept;
constexpr std::array<const char*, 4> kept_causes{"is the running cartridge", "is the running BIOS",
                                                 "is the disc's cue sheet", "is the disc's image"};

// Whether the player may remove the file from the folder, as a rename over it does: where anyone may add a file but
// only its owner may remove it, as in /tmp, only root, the folder's owner and the file's may.
bool may_remove(const struct stat& folder, const struct stat& file)
{
    const uid_t player = geteuid();
    return (folder.st_mode & S_ISVTX) == 0 || player == 0 || file.st_uid == player || folder.st_uid == player;
}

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
refusal follow_link(walk& way, int folder, const std::string& link, const struct stat& status)
{
    if (way.links == most_links_followed) {
        way.lost = true;
        return cause_of(ELOOP);
    }
    struct stat held {};
    if (fstat(folder, &held) != 0)
        return cause_of(errno);
    if ((held.st_mode & S_ISVTX) != 0 && (held.st_mode & S_IWOTH) != 0 && status.st_uid != geteuid() &&
        status.st_uid != held.st_uid)
        return (way.links == 0 && way.parts.empty() ? "" : (way.reached / link).string() + " ") +
               "is a link that another user made in a shared folder";
    std::array<char, PATH_MAX> text{};
    const ssize_t length = readlinkat(folder, link.c_str(), text.data(), text.size());
    if (length < 0 || static_cast<std::size_t>(length) == text.size())
        return cause_of(length < 0 ? errno : ENAMETOOLONG);
    ++way.links;
    put_before(way, std::string(text.data(), length));
    return allowed;
}

}  // namespace

std::string cause_of(int error)
{
    return std::generic_category().message(error);
}

identity identity_of(const struct stat& status)
{
    return {status.st_dev, status.st_ino};
}

bool still_named(int folder, const std::string& name, int descriptor)
{
    struct stat opened {};
    struct stat named {};
    return fstat(descriptor, &opened) == 0 && fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           identity_of(opened) == identity_of(named);
}

int open_found(int found, int folder, const std::string& name, found_opening how)
{
    constexpr int flags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    const auto open_as_allowed = [how](const auto& opening) {
        const int descriptor = opening(O_RDONLY | flags);
        return descriptor >= 0 || errno != EACCES || !how.or_for_writing ? descriptor : opening(O_WRONLY | flags);
    };
    struct stat status {};
    if (fstat(found, &status) != 0)
        return -1;
    if (!S_ISREG(status.st_mode)) {
        errno = ESTALE;
        return -1;
    }
    const std::string named = file_descriptor_name(found);
    int descriptor = open_as_allowed([&named](int opening) { return open(named.c_str(), opening); });
    if (descriptor >= 0 || errno != ENOENT)
        return descriptor;
    const int at_end = how.follow_link ? 0 : O_NOFOLLOW;
    descriptor = open_as_allowed([&](int opening) { return openat(folder, name.c_str(), opening | at_end); });
    if (descriptor >= 0 && (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))) {
        close(descriptor);
        errno = ESTALE;
        return -1;
    }
    return descriptor;
}

namespace {

// The path is walked a part at a time, from the root where it begins there, and a link is followed to the file that
// it names, there yet or not, so that the file is replaced and not the link. A walk to a folder enters its last part
// too.
file_place walk_to(const fs::path& path, bool to_folder)
{
    file_place at;
    walk way;
    put_before(way, path.empty() ? "." : path);
    at.folder = open(path.is_absolute() ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (at.folder < 0)
        at.cause = cause_of(errno);
    std::string part;
    while (!at.cause && at.name.empty() && !way.parts.empty()) {
        part = std::move(way.parts.back());
        way.parts.pop_back();
        const bool last = way.parts.empty() && !to_folder;
        struct stat status {};
        if (part.empty() || part == "." || (last && (part == ".." || part == "/"))) {
            at.cause = last ? refusal("is a folder") : allowed;
        } else if (fstatat(at.folder, part.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
            if (last && errno == ENOENT)
                at.name = part;  // a file not there yet
            else
                at.cause = cause_of(errno);
        } else if (S_ISLNK(status.st_mode)) {
            at.cause = follow_link(way, at.folder, part, status);
        } else if (last) {
            at.name = part;
        } else {  // a folder, which is not to have become a link since it was looked at
            const int next = openat(at.folder, part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            at.cause = next < 0 ? refusal(cause_of(errno)) : allowed;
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
    if (at.cause && at.folder >= 0)
        close(std::exchange(at.folder, -1));
    return at;
}

}  // namespace

file_place find_place(const fs::path& path)
{
    return walk_to(path, false);
}

file_place find_folder(const fs::path& path)
{
    return walk_to(path, true);
}

refusal reason_not_to_replace(int folder, const std::string& name, const struct stat& file)
{
    if (S_ISDIR(file.st_mode))
        return "is a folder";
    if (!S_ISREG(file.st_mode))
        return "is not a regular file";
    {
        const std::lock_guard lock(kept_mutex);
        const auto found = std::ranges::find(kept, identity_of(file), &kept_hold::file);
        if (found != kept.end() && found->descriptor >= 0)
            return kept_causes[found - kept.begin()];
    }
    struct stat held {};
    if (fstat(folder, &held) != 0)
        return cause_of(errno);
    if (!may_remove(held, file))
        return "is another user's file in a shared folder";
    return faccessat(folder, name.c_str(), W_OK, 0) == 0 ? allowed : refusal(cause_of(errno));
}

refusal reason_not_to_replace(int folder, const std::string& name)
{
    struct stat status {};
    if (fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? allowed : refusal(cause_of(errno));
    return reason_not_to_replace(folder, name, status);
}

// The kept file is held open for reading where it may be read, so that a FUSE server holds it too; a descriptor that
// only finds a file is never opened there.
void file_keep(kept_file which, const fs::path& path)
{
    kept_hold held{.descriptor = path.empty() ? -1 : open(path.c_str(), O_PATH | O_CLOEXEC)};
    struct stat status {};
    if (held.descriptor >= 0 && fstat(held.descriptor, &status) == 0)
        held.file = identity_of(status);
    else
        close(std::exchange(held.descriptor, -1));
    struct stat opened {};
    if (const int file = held.descriptor >= 0 ? open_found(held.descriptor, AT_FDCWD, path, {.follow_link = true}) : -1;
        file >= 0 && fstat(file, &opened) == 0 && identity_of(opened) == held.file)
        close(std::exchange(held.descriptor, file));
    else
        close(file);
    const std::lock_guard lock(kept_mutex);
    close(std::exchange(kept[static_cast<std::size_t>(which)], held).descriptor);
}
