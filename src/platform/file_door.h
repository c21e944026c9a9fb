// What the door's three files share: the places of files, which the walk along a path finds and checks
// (file_places.cpp); the access of files, read, decided and given (file_access.cpp); and the drafts (files.cpp).
#pragma once

#include "platform/files.h"

#include <optional>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

// Why a file is not written, or nothing where it may be.
using refusal = std::optional<std::string>;
constexpr std::nullopt_t allowed = std::nullopt;

std::string cause_of(int error);

// A file, whatever its names.
using identity = std::pair<dev_t, ino_t>;
identity identity_of(const struct stat& status);

// Whether the descriptor's file is still the one under the name, which a sweep may have taken away.
bool still_named(int folder, const std::string& name, int descriptor);

// Opens the regular file that a descriptor only finds (O_PATH): through the name that /proc gives the descriptor, so
// that it is the file found. Where that name finds nothing, what stands under the name in the folder is opened, in a
// way that waits for nothing and takes no terminal, and kept only if it is a regular file, else ESTALE; whether it is
// the file found is for the caller to tell. This is the one way in which the door opens a file that it has not made.
struct found_opening {
    bool follow_link = false;     // at the end of the name, where it is opened by its name
    bool or_for_writing = false;  // where the file may only be written, which changes nothing in it
};
int open_found(int found, int folder, const std::string& name, found_opening how);

// Where a file is: its folder, held open so that what was checked is what is written, and its name there.
struct file_place {
    int folder = -1;
    std::string name;
    std::string shown;  // the file as it was asked for, and where links led, for a refusal
    refusal cause{};    // why the place could not be found; then no folder is held
};
file_place find_place(const std::filesystem::path& path);
// The folder at the end of the path, walked in the same way, with no name.
file_place find_folder(const std::filesystem::path& path);

// Only a regular file that may be written, that the machine does not run from, and that the player may remove from its
// folder is replaced; or a file that is not there yet. The file is as the folder's name for it was looked at.
refusal reason_not_to_replace(int folder, const std::string& name, const struct stat& file);
refusal reason_not_to_replace(int folder, const std::string& name);

// The ACL of the descriptor's file, as the system keeps it: empty where it has none; nothing where it cannot be read,
// with errno telling why.
std::optional<std::string> acl_of(int descriptor);

// What the file that the descriptor has open has; nothing where it cannot be told.
std::optional<file_access> access_of(int descriptor);

// What the file under the name has now, whichever writer's file that is, once it is found fit to be replaced; no
// access where there is no file.
struct old_file {
    refusal cause{};
    std::optional<file_access> access{};
};
old_file look_at_old(int folder, const std::string& name);

// Who writes: his user, and each of his groups.
struct person {
    uid_t user = 0;
    std::vector<gid_t> groups{};
};
person the_writer();

// What a draft is given, once it has what it could be given of the file's owner and group: the file's permissions and
// ACL, less what would give anyone more than he had of the file, where the owner or the group could not be kept.
file_access draft_access(const file_access& file, const person& writer, uid_t owner, gid_t group);

// Gives the draft the file's access, or a new file's, a step at a time from narrow to wide.
refusal give_access(int draft, const file_access& file);
