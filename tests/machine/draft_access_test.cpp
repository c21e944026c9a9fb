// What a draft is given of its file's access once it has what its writer could give it of the file's owner and group.
// Where either is not kept, people move from one class of the file to another, and nobody gets more than he had.
#include "platform/file_door.h"
#include "support/scratch.h"

#include <gmock/gmock.h>

namespace {

// User numbers serve as group numbers too: player in a group's place means his own group. No such
// accounts need exist, since the rows are plain values and no file is made.
constexpr uid_t player = 4001;   // of his own group alone, unless a row gives him another
constexpr uid_t other = 4007;    // of his own group
constexpr gid_t shared = 5000;   // of which 4002 is a member, and the player only where a row says so
constexpr gid_t folders = 6000;  // which a set-group-ID folder gives its new files
constexpr uid_t nobody = 65534;  // and his group

using entries = std::initializer_list<std::string_view>;

// One row: the file as it was, who writes it, which owner and group the draft could keep, and the
// access it must then get. Rows are filled by position, and owner and group are both plain
// numbers, so two swapped values would still compile.
struct decision {
    const char* who;  // who moves from which class to which
    uid_t owner;
    gid_t group;
    mode_t permissions;
    const entries* acl;  // none where it could not be read
    person writer;
    uid_t owner_kept;
    gid_t group_kept;
    // Where there is an ACL, the middle digit is its mask, not what the group's own entry gives.
    mode_t permissions_given;
    // An initializer_list does not own its entries. They last as long as the row in the array
    // below; a row copied elsewhere must not outlive it.
    entries acl_given;
};

// Whoever may change class gets only what both classes allowed. With 0646 and the group lost, the
// old group's people could read and others could read and write, so others get 6 & 4 = 4. The new
// group's people may come from either class and get 4 as well, which makes 0644. The owner's digit
// stays while the owner does.
TEST(draft_access, nobody_gets_more_of_the_new_file_than_he_had_of_the_old)
{
    // An ACL that was read and found empty, so the mode alone counts. A null pointer in a row
    // means something else: that it could not be read.
    const entries none{};
    // The old group's people had nothing and now count among others, so o::r must become o::-.
    // User 4005 has an entry of his own and does not move, so it stays.
    const entries group_shut_out_others_read{"u::rw", "u:4005:r", "g::-", "m::r", "o::r"};
    // Group 4001 becomes the file's group, so g:: takes over the nothing of g:4001 instead of the
    // old group's read.
    const entries players_group_shut_out{"u::rw", "g::r", "g:4001:-", "m::r", "o::r"};
    // Someone in the new group may also be in 7000 and so have had only read, which lowers g::
    // from rw to r. The mode stays 0666, because its middle digit is the mask.
    const entries a_named_group_reads{"u::rw", "g::rw", "g:7000:r", "m::rw", "o::rw"};
    // As owner, 4007 was held to u::r, since the owner's entry is looked at first. Once he is no
    // longer the owner, u:4007:rw would let him write, so it is cut to r.
    const entries old_owner_named{"u::r", "u:4007:rw", "g::-", "m::rw", "o::rw"};
    // With the mask empty, the mode's middle digit is 0 and Linux does not consult the ACL. The
    // player's own entry then gives him nothing; his rw comes from the last digit of 0606.
    const entries player_named_behind_empty_mask{"u::rw", "u:4001:rw", "g::r", "m::-", "o::rw"};
    // Group 5000 is the file's group here and had the middle digit of 0606, nothing, so others are
    // left with nothing once its people join them.
    const entries old_group_named_behind_empty_mask{"u::rw", "g::r", "g:5000:-", "m::-", "o::rw"};
    // The entries for the group and for others, which every ACL must have, are lacking.
    const entries malformed{"u::rw"};
    const person player_alone{player, {player}};
    // Being in shared changes what the player had before: of 0460 he had the group's 6, where
    // player_alone would have had the others' 0.
    const person player_of_shared{player, {player, shared}};
    const decision decisions[]{
        {"all kept, nobody moves", player, shared, 06775, &none, player_of_shared, player, shared, 06775, {}},
        {"root writes the owner's write-only file, and keeps all",
         player,
         player,
         0200,
         &none,
         {0, {0}},
         player,
         player,
         0200,
         {}},
        {"the old group's people, shut out, fall among others, and the new group's had nothing as the old group's or "
         "read as others",
         player,
         shared,
         0604,
         &none,
         player_alone,
         player,
         player,
         0600,
         {}},
        {"the old group's people, who could only read, fall among others, who could write",
         player,
         shared,
         0646,
         &none,
         player_alone,
         player,
         player,
         0644,
         {}},
        {"as in a set-group-ID folder, whose group's people were among others or of the old group",
         player,
         shared,
         0604,
         &none,
         player_alone,
         player,
         folders,
         0600,
         {}},
        {"the new group's people may have been among others, who could only read",
         player,
         shared,
         0674,
         &none,
         player_alone,
         player,
         player,
         0644,
         {}},
        {"and the set-group bit goes with the group",
         player,
         shared,
         02775,
         &none,
         player_alone,
         player,
         player,
         0755,
         {}},
        {"under an ACL the old group's people, shut out, fall among others, who could read",
         player,
         shared,
         0640,
         &group_shut_out_others_read,
         player_alone,
         player,
         player,
         0640,
         {"u::rw", "u:4005:r", "g::-", "m::r", "o::-"}},
        {"the player's group, which an entry shut out, gets what that entry gave its people",
         player,
         shared,
         0644,
         &players_group_shut_out,
         player_alone,
         player,
         player,
         0644,
         {"u::rw", "g::-", "g:4001:-", "m::r", "o::r"}},
        {"the new group's people may be of a group that an entry lets only read",
         player,
         shared,
         0666,
         &a_named_group_reads,
         player_alone,
         player,
         player,
         0666,
         {"u::rw", "g::r", "g:7000:r", "m::rw", "o::rw"}},
        {"the player, among others, becomes the owner and keeps writing; the old owner, who could only read, falls "
         "among others or into the new group",
         other,
         other,
         0466,
         &none,
         player_alone,
         player,
         player,
         0644,
         {}},
        {"the player, of the group, becomes the owner; the old owner, who may be of the group, could only read",
         other,
         shared,
         0460,
         &none,
         player_of_shared,
         player,
         shared,
         0640,
         {}},
        {"an owner not kept takes the set-ID bits",
         other,
         shared,
         06775,
         &none,
         player_of_shared,
         player,
         shared,
         0775,
         {}},
        {"the old owner, whom an entry names, gets through it no more than he had",
         other,
         other,
         0466,
         &old_owner_named,
         player_alone,
         player,
         player,
         0660,
         {"u::rw", "u:4007:r", "g::-", "m::rw", "o::-"}},
        {"behind an empty mask the system reads the mode alone: the player, whom an entry names, had what others had",
         other,
         shared,
         0606,
         &player_named_behind_empty_mask,
         player_alone,
         player,
         player,
         0600,
         {"u::rw", "u:4001:rw", "g::r", "m::-", "o::-"}},
        {"and the old group's people, whom an entry names, had nothing as the group's, and fall among others",
         other,
         shared,
         0606,
         &old_group_named_behind_empty_mask,
         player_alone,
         player,
         player,
         0600,
         {"u::rw", "g::r", "g:5000:-", "m::-", "o::-"}},
        {"a new owner whose groups are not known, as a mount that makes every file for one user, had no more than the "
         "least of others' and every group's",
         other,
         nobody,
         0604,
         &none,
         {0, {0}},
         nobody,
         nobody,
         04,
         {}},
        {"an ACL that could not be read: the owner alone keeps what he had",
         player,
         player,
         0644,
         nullptr,
         player_alone,
         player,
         player,
         0600,
         {}},
        {"and the set-user bit", player, player, 04755, nullptr, player_alone, player, player, 04700, {}},
        {"another user's file whose ACL could not be read: the mode tells what the player had",
         other,
         other,
         0666,
         nullptr,
         player_alone,
         player,
         player,
         0600,
         {}},
        {"an ACL not of the system's form is as one that could not be read",
         player,
         shared,
         0660,
         &malformed,
         player_alone,
         player,
         player,
         0600,
         {}},
    };
    for (const decision& row : decisions) {
        // Three cases are kept apart: no value for an ACL that could not be read, an empty string
        // for a file without one, and the encoded entries otherwise.
        const std::optional<std::string> acl =
            row.acl == nullptr ? std::nullopt : std::optional(row.acl->size() > 0 ? acl_bytes(*row.acl) : "");
        const file_access file{row.owner, row.group, row.permissions, acl};
        const file_access given = draft_access(file, row.writer, row.owner_kept, row.group_kept);
        EXPECT_EQ(given.owner, row.owner_kept) << row.who;
        EXPECT_EQ(given.group, row.group_kept) << row.who;
        EXPECT_EQ(given.permissions, row.permissions_given) << std::oct << row.who << ": " << given.permissions;
        // An optional without a value does not equal an empty string, so even the rows with an
        // unreadable ACL must yield an ACL that is present and empty. value_or serves the message
        // alone.
        EXPECT_EQ(given.acl, row.acl_given.size() > 0 ? acl_bytes(row.acl_given) : "")
            << row.who << ": " << acl_text(given.acl.value_or(""));
    }
}

}  // namespace
