// Who may do what with a file that Tovi writes: what the old file has, read without opening it; what its draft is
// given, decided in one place by the people of each class; and the giving, each step narrow in itself.
#include "platform/file_door.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/xattr.h>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* acl_attribute = "system.posix_acl_access";
// A look at a file that another writer has just replaced finds it gone, and so, for a moment after a rename, may a look
// at the new file on a FUSE mount, while the mount is still putting it in place. So a name is looked at again, after a
// pause that grows.
constexpr int most_looks = 16;
constexpr std::chrono::milliseconds longest_pause{50};

// The system's form of an ACL: a version, then entries of a kind, permissions and whom they name, little-endian. A file
// without an ACL has the same classes in its mode: its owner, its group, and others.
constexpr u32 acl_version = 2;
constexpr std::size_t acl_header_size = 4;
constexpr std::size_t acl_entry_size = 8;
enum acl_kind : u16 {
    acl_owner = 0x01,
    acl_user = 0x02,
    acl_owning_group = 0x04,
    acl_group = 0x08,
    acl_mask = 0x10,
    acl_others = 0x20,
};
constexpr u32 nobody_named = 0xFFFFFFFF;  // in the entries that name no one
constexpr u16 all_permissions = 07;

struct acl_entry {
    u16 kind = 0;
    u16 permissions = 0;
    u32 whom = nobody_named;
};
using acl_entries = std::vector<acl_entry>;

u32 little_endian(const std::string& bytes, std::size_t at, std::size_t size)
{
    u32 value = 0;
    for (std::size_t byte = size; byte-- > 0;)
        value = value << 8 | static_cast<u8>(bytes[at + byte]);
    return value;
}

// The entry of that kind that names that user or group; none where there is none.
template <typename Entries>
auto* entry_of(Entries& entries, u16 kind, u32 whom = nobody_named)
{
    const auto found =
        std::ranges::find_if(entries, [=](const acl_entry& entry) { return entry.kind == kind && entry.whom == whom; });
    return found == entries.end() ? nullptr : &*found;
}

// The entries of an ACL; nothing where it is not of the system's form.
std::optional<acl_entries> entries_of(const std::string& acl)
{
    if (acl.size() < acl_header_size || (acl.size() - acl_header_size) % acl_entry_size != 0 ||
        little_endian(acl, 0, 4) != acl_version)
        return std::nullopt;
    acl_entries entries;
    for (std::size_t at = acl_header_size; at < acl.size(); at += acl_entry_size) {
        entries.push_back({.kind = static_cast<u16>(little_endian(acl, at, 2)),
                           .permissions = static_cast<u16>(little_endian(acl, at + 2, 2) & all_permissions),
                           .whom = little_endian(acl, at + 4, 4)});
    }
    if (!entry_of(entries, acl_owner) || !entry_of(entries, acl_owning_group) || !entry_of(entries, acl_others))
        return std::nullopt;
    return entries;
}

std::string acl_from(const acl_entries& entries)
{
    std::string acl;
    const auto put = [&acl](u32 value, std::size_t size) {
        for (std::size_t byte = 0; byte < size; ++byte)
            acl += static_cast<char>(value >> (8 * byte));
    };
    put(acl_version, 4);
    for (const acl_entry& entry : entries) {
        put(entry.kind, 2);
        put(entry.permissions, 2);
        put(entry.whom, 4);
    }
    return acl;
}

acl_entries entries_of_mode(mode_t mode)
{
    return {{.kind = acl_owner, .permissions = static_cast<u16>(mode >> 6 & all_permissions)},
            {.kind = acl_owning_group, .permissions = static_cast<u16>(mode >> 3 & all_permissions)},
            {.kind = acl_others, .permissions = static_cast<u16>(mode & all_permissions)}};
}

// The entry that the mode shows for the group: the mask where there is one, else the owning group's.
template <typename Entries>
auto* group_class_of(Entries& entries)
{
    return entry_of(entries, acl_mask) ? entry_of(entries, acl_mask) : entry_of(entries, acl_owning_group);
}

// What the mode shows of the entries: the owner's, the group class's and others'.
mode_t mode_of_entries(const acl_entries& entries)
{
    return entry_of(entries, acl_owner)->permissions << 6 | group_class_of(entries)->permissions << 3 |
           entry_of(entries, acl_others)->permissions;
}

u16 mask_of(const acl_entries& entries)
{
    const acl_entry* const mask = entry_of(entries, acl_mask);
    return mask ? mask->permissions : all_permissions;
}

// What a person may do with a file of that owner and group, as the system decides it: the owner's entry, else one that
// names him, else those of all his groups that have one, else others'.
u16 permissions_for(const acl_entries& entries, uid_t owner, gid_t group, const person& who)
{
    if (who.user == owner)
        return entry_of(entries, acl_owner)->permissions;
    if (const acl_entry* const named = entry_of(entries, acl_user, who.user))
        return named->permissions & mask_of(entries);
    const auto is_member = [&who](gid_t of) { return std::ranges::find(who.groups, of) != who.groups.end(); };
    bool member = false;
    u16 granted = 0;
    for (const acl_entry& entry : entries) {
        if ((entry.kind == acl_owning_group && is_member(group)) ||
            (entry.kind == acl_group && is_member(entry.whom))) {
            member = true;
            granted |= entry.permissions;
        }
    }
    return member ? granted & mask_of(entries) : entry_of(entries, acl_others)->permissions;
}

// What a user whose groups are not known had: what an entry that names him gave, or else no more than the least of
// others' and every group entry's, since he may be of any group or of none.
u16 least_for(const acl_entries& entries, uid_t user)
{
    if (const acl_entry* const named = entry_of(entries, acl_user, user))
        return named->permissions & mask_of(entries);
    u16 least = entry_of(entries, acl_others)->permissions;
    for (const acl_entry& entry : entries) {
        if (entry.kind == acl_owning_group || entry.kind == acl_group)
            least &= entry.permissions & mask_of(entries);
    }
    return least;
}

// The entries through which a person with unknown groups may now be given permissions.
void narrow_group_entries(acl_entries& entries, u16 most)
{
    for (acl_entry& entry : entries) {
        if (entry.kind == acl_owning_group || entry.kind == acl_group)
            entry.permissions &= most;
    }
}

// What the writer may do with the descriptor's file, as the system decides it; nothing where it will not tell. The ACL
// read from a file does not always say it: a FUSE mount may have the system check the mode alone.
std::optional<u16> writer_permissions(int descriptor)
{
    constexpr std::pair<int, u16> checks[]{{R_OK, 04}, {W_OK, 02}, {X_OK, 01}};
    u16 permissions = 0;
    for (const auto& [check, permission] : checks) {
        if (faccessat(descriptor, "", check, AT_EACCESS | AT_EMPTY_PATH) == 0)
            permissions |= permission;
        else if (errno != EACCES)
            return std::nullopt;
    }
    return permissions;
}

file_access access_from(int descriptor, const struct stat& status, const std::optional<std::string>& acl)
{
    const int error = errno;  // which tells why the ACL could not be read, where it could not
    const std::optional<u16> writer_may = writer_permissions(descriptor);
    errno = error;
    return {.owner = status.st_uid,
            .group = status.st_gid,
            .permissions = status.st_mode & 07777,
            .acl = acl,
            .writer_may = writer_may};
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
        return {.access = access_from(found, status, acl)};
    const int file = open_found(found, folder, name, {.or_for_writing = true});
    if (file < 0)
        return errno == ENOENT || errno == ESTALE ? old_file{}
                                                  : old_file{.access = access_from(found, status, std::nullopt)};
    old_file old;
    if (fstat(file, &status) == 0) {
        old.cause = reason_not_to_replace(folder, name, status);
        if (!old.cause)
            old.access = access_from(file, status, acl_of(file));
    }
    const int error = errno;
    close(file);
    errno = error;
    return old;
}

// The ACL as it is first given: its mask, or where it has none its owning group, and others at nothing, so that the
// draft is narrow whichever a file system puts in place first, the ACL or the mode that it shows.
std::string narrowest_form(const std::string& acl)
{
    acl_entries entries = *entries_of(acl);  // which was made in that form
    group_class_of(entries)->permissions = 0;
    entry_of(entries, acl_others)->permissions = 0;
    return acl_from(entries);
}

}  // namespace

person the_writer()
{
    person writer{.user = geteuid(), .groups = {getegid()}};
    const int count = getgroups(0, nullptr);
    std::vector<gid_t> groups(std::max(count, 0));
    if (count > 0 && getgroups(count, groups.data()) == count)
        writer.groups.insert(writer.groups.end(), groups.begin(), groups.end());
    return writer;
}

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
    return access_from(descriptor, status, acl_of(descriptor));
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

// Where the owner or the group is not kept, people move from one class of the file to another, and each class is given
// no more than every person who may now be in it had. Whose groups are not known may be of any group.
file_access draft_access(const file_access& file, const person& writer, uid_t owner, gid_t group)
{
    const std::optional<acl_entries> acl = file.acl ? entries_of(*file.acl) : std::nullopt;
    // An ACL that could not be read may have shut anyone out: then the mode tells what the owner had, and he alone
    // keeps it.
    const bool acl_known = file.acl && (file.acl->empty() || acl);
    // The system looks at an ACL only where the mode shows some permission for the group class; otherwise the mode's
    // three classes decide, also for whom the ACL names, as they do where there is no ACL.
    const bool acl_decides = acl && (file.permissions & S_IRWXG) != 0;
    const acl_entries had = acl_decides ? *acl : entries_of_mode(file.permissions);
    acl_entries entries = had;
    const u16 mask = mask_of(had);
    const u16 owner_had = entry_of(had, acl_owner)->permissions;
    const u16 group_had = entry_of(had, acl_owning_group)->permissions & mask;
    const u16 others_had = entry_of(had, acl_others)->permissions;
    u16& others = entry_of(entries, acl_others)->permissions;
    u16& owning_group = entry_of(entries, acl_owning_group)->permissions;

    if (owner != file.owner) {
        // The new owner gets what he had: the writer what the system let him do, where it told; the old owner is where
        // an entry names him, or else among others or of any group.
        entry_of(entries, acl_owner)->permissions =
            owner != writer.user ? least_for(had, owner)
                                 : file.writer_may.value_or(permissions_for(had, file.owner, file.group, writer));
        if (acl_entry* const named = entry_of(entries, acl_user, file.owner)) {
            named->permissions &= owner_had;
        } else {
            others &= owner_had;
            narrow_group_entries(entries, owner_had);
        }
    }
    if (group != file.group) {
        // The old group's people, unless an entry names that group, may now be among others or of the new group.
        if (!entry_of(had, acl_group, file.group)) {
            others &= group_had;
            owning_group &= group_had;
        }
        // The new group's people had what an entry naming their group gave them, or else they were among others, of
        // the old group, or of any group that an entry names.
        if (const acl_entry* const named = entry_of(had, acl_group, group)) {
            owning_group &= named->permissions & mask;
        } else {
            owning_group &= others_had & group_had;
            for (const acl_entry& entry : had) {
                if (entry.kind == acl_group)
                    owning_group &= entry.permissions & mask;
            }
        }
    }
    if (!acl_known)
        owning_group = others = 0;
    // An ACL that the system does not look at keeps its entries, shut behind the group class, which stays empty.
    if (acl && !acl_decides) {
        const acl_entries decided = entries;
        entries = *acl;
        entry_of(entries, acl_owner)->permissions = entry_of(decided, acl_owner)->permissions;
        group_class_of(entries)->permissions = entry_of(decided, acl_owning_group)->permissions;
        entry_of(entries, acl_others)->permissions = entry_of(decided, acl_others)->permissions;
    }

    mode_t kept_bits = file.permissions & (S_ISUID | S_ISGID | S_ISVTX);
    // A file that cannot keep its owner or its group loses its set-ID bits, as the system's own change of either takes
    // them.
    if (owner != file.owner || group != file.group)
        kept_bits &= ~(S_ISUID | S_ISGID);
    const bool has_acl = acl_known && !file.acl->empty();
    return {.owner = owner,
            .group = group,
            .permissions = kept_bits | mode_of_entries(entries),
            .acl = has_acl ? acl_from(entries) : std::string()};
}

// Each call leaves the draft no wider than the file that it becomes, in whichever order a file system puts a mode and
// an ACL in place. First the owner's own permissions, so that a draft of root's shows its new owner no more than the
// file does; then the owner and the group, where the writer may give them: root any, a user a group of his own; and
// once what was kept is read back, the ACL with its mask and others at nothing, or the removal of the one that the
// draft took from its folder; last the mode, which widens the draft to the file's. What the draft has already, as it is
// to be given, is not given again, since some mounts refuse any change of an attribute.
refusal give_access(int draft, const file_access& file)
{
    if (fchmod(draft, file.permissions & S_IRWXU) != 0)
        return cause_of(errno);
    if (fchown(draft, file.owner, file.group) != 0)
        std::ignore = fchown(draft, -1, file.group);
    struct stat kept {};
    if (fstat(draft, &kept) != 0)
        return cause_of(errno);
    const file_access given = draft_access(file, the_writer(), kept.st_uid, kept.st_gid);
    const std::optional<std::string> draft_acl = acl_of(draft);
    if (!given.acl->empty()) {
        const std::string narrowest = narrowest_form(*given.acl);
        if (draft_acl != narrowest && fsetxattr(draft, acl_attribute, narrowest.data(), narrowest.size(), 0) != 0)
            return cause_of(errno);
    } else if (draft_acl != std::string() && fremovexattr(draft, acl_attribute) != 0 && errno != ENODATA &&
               errno != EOPNOTSUPP) {  // the one that the draft took from its folder
        return cause_of(errno);
    }
    return fchmod(draft, given.permissions) == 0 ? allowed : refusal(cause_of(errno));
}
