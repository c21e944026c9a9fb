// Who may do what with a file that Tovi writes: what the old file has, read without opening it; what its draft is
// given, decided in one place; and the giving, a step at a time from narrow to wide.
#include "platform/file_door.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/xattr.h>
#include <thread>
#include <tuple>
#include <unistd.h>

namespace {

constexpr const char* acl_attribute = "system.posix_acl_access";
// A look at a file that another writer has just replaced finds it gone, and so, for a moment after a rename, may a look
// at the new file on a FUSE mount, while the mount is still putting it in place. So a name is looked at again, after a
// pause that grows.
constexpr int most_looks = 16;
constexpr std::chrono::milliseconds longest_pause{50};

// The system's form of an ACL: a version, then entries of a kind, permissions and whom they name, little-endian.
constexpr std::size_t acl_header_size = 4;
constexpr std::size_t acl_entry_size = 8;
constexpr char acl_owning_group = 0x04;
constexpr char acl_others = 0x20;

// The ACL with its owning group given no more than others; nothing where it is not of the system's form.
std::optional<std::string> narrow_owning_group(std::string acl)
{
    if (acl.size() < acl_header_size || (acl.size() - acl_header_size) % acl_entry_size != 0)
        return std::nullopt;
    std::size_t group = 0, others = 0;  // where their entries are, none being at 0
    for (std::size_t at = acl_header_size; at < acl.size(); at += acl_entry_size) {
        if (acl[at + 1] == 0 && acl[at] == acl_owning_group)
            group = at;
        if (acl[at + 1] == 0 && acl[at] == acl_others)
            others = at;
    }
    if (group == 0 || others == 0)
        return std::nullopt;
    acl[group + 2] = static_cast<char>(acl[group + 2] & acl[others + 2]);  // the permissions, which one byte holds
    return acl;
}

file_access access_from(const struct stat& status, const std::optional<std::string>& acl)
{
    return {.owner = status.st_uid, .group = status.st_gid, .permissions = status.st_mode & 07777, .acl = acl};
}

// What the file that a descriptor only finds has, once it is found fit to be replaced; nothing where it could not be
// told, with errno telling why. The file is not opened, which would break a lease that another program holds on it, as
// a file server does: its ACL is read through the name that /proc gives the descriptor. Where that name finds nothing,
// there is no /proc, or the file has gone, as a FUSE mount forgets a replaced file that nobody holds open; then what
// stands under the name now is opened, and looked at while it is held. Under a lease that opening fails at once, and
// the ACL cannot be read.
old_file look_at_found(int folder, const std::string& name, int found)
{
    struct stat status {};
    if (fstat(found, &status) != 0)
        return {};
    if (refusal cause = reason_not_to_replace(folder, name, status))
        return {.cause = cause};
    std::optional<std::string> acl = acl_of(found);
    if (acl || errno != ENOENT)
        return {.access = access_from(status, acl)};
    const int file = open_as_allowed(folder, name);
    if (file < 0)
        return errno == ENOENT ? old_file{} : old_file{.access = access_from(status, std::nullopt)};
    old_file old;
    if (fstat(file, &status) == 0) {
        old.cause = reason_not_to_replace(folder, name, status);
        if (!old.cause)
            old.access = access_from(status, acl_of(file));
    }
    const int error = errno;
    close(file);
    errno = error;
    return old;
}

}  // namespace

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

std::optional<file_access> access_of(int descriptor)
{
    struct stat status {};
    if (fstat(descriptor, &status) != 0)
        return std::nullopt;
    return access_from(status, acl_of(descriptor));
}

// A look that fails is no answer: where the file went meanwhile, what stands under the name now is looked at, and where
// that cannot be told, the file is not replaced.
old_file look_at_old(int folder, const std::string& name)
{
    int error = ENOENT;
    for (int looked = 0; looked < most_looks && (error == ENOENT || error == ESTALE); ++looked) {
        if (looked > 0)
            std::this_thread::sleep_for(std::min(std::chrono::milliseconds(1 << looked), longest_pause));
        const int found = openat(folder, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (found < 0)
            return errno == ENOENT ? old_file{} : old_file{.cause = cause_of(errno)};
        old_file old = look_at_found(folder, name, found);
        error = errno;
        close(found);
        if (old.cause || old.access)
            return old;
    }
    return {.cause = cause_of(error)};
}

file_access draft_access(const file_access& file, uid_t owner, gid_t group)
{
    file_access given{.owner = owner, .group = group, .permissions = file.permissions, .acl = file.acl};
    // A file that cannot keep its owner or its group loses its set-ID bits, as the system's own change of either takes
    // them.
    if (owner != file.owner || group != file.group)
        given.permissions &= ~(S_ISUID | S_ISGID);
    // Another group than the file's gets no more than anyone.
    if (group != file.group && given.acl && !given.acl->empty())
        given.acl = narrow_owning_group(*given.acl);
    else if (group != file.group)
        given.permissions &= ~(S_IRWXG & ~(given.permissions << 3));
    // An ACL that could not be read may have shut anyone out: the owner alone keeps what he had.
    if (!given.acl) {
        given.permissions &= ~(S_IRWXG | S_IRWXO);
        given.acl = std::string();
    }
    return given;
}

// The owner's own permissions come first, so that the draft shows its new owner no more than the file does, and the
// mode last, which widens the draft to the file's. The owner and the group are kept where the writer may give them:
// root any, a user a group of his own; what was kept is read back.
refusal give_access(int draft, const file_access& file)
{
    if (fchmod(draft, file.permissions & S_IRWXU) != 0)
        return cause_of(errno);
    if (fchown(draft, file.owner, file.group) != 0)
        std::ignore = fchown(draft, -1, file.group);
    struct stat kept {};
    if (fstat(draft, &kept) != 0)
        return cause_of(errno);
    const file_access given = draft_access(file, kept.st_uid, kept.st_gid);
    if (!given.acl->empty()) {
        if (fsetxattr(draft, acl_attribute, given.acl->data(), given.acl->size(), 0) != 0)
            return cause_of(errno);
    } else if (acl_of(draft) != std::string() && fremovexattr(draft, acl_attribute) != 0 && errno != ENODATA &&
               errno != EOPNOTSUPP) {  // the one that the draft took from its folder
        return cause_of(errno);
    }
    return fchmod(draft, given.permissions) == 0 ? allowed : refusal(cause_of(errno));
}
