// What a draft is given of its file's access once it has what its writer could give it of the file's owner and group:
// never more than the file gives to anyone.
#include "platform/file_door.h"
#include "support/scratch.h"

#include <gmock/gmock.h>

TEST(draft_access, a_draft_gets_no_more_than_its_file_gives_to_anyone)
{
    constexpr uid_t owner = 4242;
    constexpr uid_t writer = 4243;  // who cannot give the file to its owner
    constexpr gid_t group = 5000;
    constexpr gid_t another = 6000;  // the writer's group, or his folder's
    const std::string none;
    const std::string with_group = acl_bytes({"u::rw", "u:65534:rw", "g::r", "m::rw", "o::-"});
    const std::string group_narrowed = acl_bytes({"u::rw", "u:65534:rw", "g::-", "m::rw", "o::-"});
    const std::string malformed("\x02\0\0\0\x01\0", 6);
    struct decision {
        const char* what;
        mode_t permissions;      // the file's, of the owner and the group
        const std::string* acl;  // none where it could not be read
        uid_t owner_kept;
        gid_t group_kept;
        mode_t permissions_given;
        const std::string* acl_given;
    };
    const decision decisions[]{
        {"all kept", 06775, &none, owner, group, 06775, &none},
        {"a group kept keeps its permissions", 0640, &none, owner, group, 0640, &none},
        {"a group not kept gets none that others lack", 0640, &none, owner, another, 0600, &none},
        {"nor more than others get", 0674, &none, owner, another, 0644, &none},
        {"nor its set-group bit", 02775, &none, owner, another, 0755, &none},
        {"an owner not kept takes the set-ID bits", 06775, &none, writer, group, 0775, &none},
        {"a group not kept gets none in the ACL that others lack", 0660, &with_group, owner, another, 0660,
         &group_narrowed},
        {"a group kept keeps its ACL entry", 0660, &with_group, writer, group, 0660, &with_group},
        {"an ACL that could not be read leaves the owner's permissions alone", 0644, nullptr, owner, group, 0600,
         &none},
        {"and the set-user bit", 04755, nullptr, owner, group, 04700, &none},
        {"an ACL not of the system's form, of a group not kept, is as one that could not be read", 0660, &malformed,
         owner, another, 0600, &none},
    };
    for (const decision& row : decisions) {
        const file_access file{owner, group, row.permissions, row.acl ? std::optional(*row.acl) : std::nullopt};
        const file_access given = draft_access(file, row.owner_kept, row.group_kept);
        EXPECT_EQ(given.owner, row.owner_kept) << row.what;
        EXPECT_EQ(given.group, row.group_kept) << row.what;
        EXPECT_EQ(given.permissions, row.permissions_given) << std::oct << row.what << ": " << given.permissions;
        EXPECT_EQ(given.acl, *row.acl_given) << row.what;
    }
}
