// Who may do what with a file that Tovi writes: what the old file has, read without opening it; what its draft is
// given, decided in one place; and the giving, a step at a time from narrow to wide.
#include "platform/file_door.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/xattr.h>
#include <tuple>
#include <unistd.h>

namespace {

constexpr const char* acl_attribute = "system.posix_acl_access";
constexpr int most_looks = 16;  // at a name whose file is replaced again and again meanwhile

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

// What the file that a descriptor only finds has; nothing where it could not be told, with errno telling why, ENOENT
// where the file is no longer there. It is not opened, which would break a lease that another program holds on it, as
// a file server does; without /proc it is, and under a lease its ACL cannot be read.
std::optional<file_access> look_at_found(int folder, const std::string& name, int found, const struct stat& status)
{
    std::optional<std::string> acl = acl_of(found);
    if (!acl && errno == ENOENT) {
        struct stat opened {};
        if (lstat(file_descriptor_name(found).c_str(), &opened) == 0) {
            errno = ENOENT;  // /proc names the descriptor, so it is the file that has gone
            return std::nullopt;
        }
        const int file = open_as_allowed(folder, name);
        if (file < 0 && errno == ENOENT)
            return std::nullopt;
        if (file >= 0 && (fstat(file, &opened) != 0 || identity_of(opened) != identity_of(status))) {
            close(file);
            errno = ENOENT;  // another file has taken the name
            return std::nullopt;
        }
        acl = file >= 0 ? acl_of(file) : std::nullopt;
        close(file);
    }
    return file_access{
        .owner = status.st_uid, .group = status.st_gid, .permissions = status.st_mode & 07777, .acl = acl};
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
    return file_access{.owner = status.st_uid,
                       .group = status.st_gid,
                       .permissions = status.st_mode & 07777,
                       .acl = acl_of(descriptor)};
}

// A look that fails is no answer: where the file went meanwhile, what stands under the name now is looked at.
old_file look_at_old(int folder, const std::string& name)
{
    int error = ENOENT;
    for (int looked = 0; looked < most_looks && (error == ENOENT || error == ESTALE); ++looked) {
        const int found = openat(folder, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (found < 0)
            return errno == ENOENT ? old_file{} : old_file{.cause = cause_of(errno)};
        old_file old;
        struct stat status {};
        if (fstat(found, &status) == 0) {
            old.cause = reason_not_to_replace(folder, name, status);
            if (!old.cause)
                old.access = look_at_found(folder, name, found, status);
        }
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
    // As the system's own change of owner or group takes them.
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
