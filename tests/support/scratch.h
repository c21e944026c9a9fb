// Files for a test: a folder of its own to work in, and whole files read and written.
#pragma once

#include "common/types.h"

#include <filesystem>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// A new, empty folder that is the working directory for as long as the record lives.
struct scratch_folder {
    scratch_folder();
    scratch_folder(const scratch_folder&) = delete;
    scratch_folder& operator=(const scratch_folder&) = delete;
    ~scratch_folder();

    std::filesystem::path path;
    std::filesystem::path previous;
};

// A file that is missing reads as empty.
std::vector<u8> read_bytes(const std::filesystem::path& file);
std::string read_text(const std::filesystem::path& file);

// The permission bits of a file, its links followed.
unsigned mode_of(const std::filesystem::path& file);

// A file's access control list, as the system keeps it: empty where it has none. A folder's default list is what a
// new file in it starts from.
std::string acl_of(const std::filesystem::path& file, bool for_new_files = false);

// An access control list in the system's form. Each entry is written as for setfacl, "u::rw", "u:65534:rw", "g::-",
// "m::rw" or "o::r", in the order that the system keeps them: the owner, named users, the owning group, named groups,
// the mask, others.
std::string acl_bytes(std::span<const std::string_view> entries);
inline std::string acl_bytes(std::initializer_list<std::string_view> entries)
{
    return acl_bytes(std::span(entries.begin(), entries.size()));
}

// An access control list in the system's form, written as acl_bytes takes it, for a message.
std::string acl_text(const std::string& acl);

// Gives a file an access control list, or a folder a default one.
void set_acl(const std::filesystem::path& file, std::span<const std::string_view> entries, bool for_new_files = false);
inline void set_acl(const std::filesystem::path& file, std::initializer_list<std::string_view> entries,
                    bool for_new_files = false)
{
    set_acl(file, std::span(entries.begin(), entries.size()), for_new_files);
}

// Takes /proc away from this process and the ones it starts, in a mount namespace of their own, as some containers and
// chroots have none. Only root can.
bool take_proc_away();

// The names of Tovi's drafts in the folder: what its writers have left there.
std::vector<std::string> drafts_in(const std::filesystem::path& folder);

void write_bytes(const std::filesystem::path& file, std::span<const u8> bytes);
void write_text(const std::filesystem::path& file, const std::string& text);
