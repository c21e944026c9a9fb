// The files that Tovi reads and writes: whole files read, and every file written, through one door.
//
// A file is written as a draft beside it, which takes its name only once it is whole on disk. So whatever happens, the
// file is either the old one or the new one. Each writer has a draft of its own, so that several, in one Tovi or in
// several, can write one file at once: each puts a whole draft in its place, and the last stands. Nothing waits on
// another writer or on another program. Nothing that is not a regular file is opened, so that nothing waits on a pipe
// or a device, and no file is written over one that the machine is running from. A draft can be read by its writer
// alone until it takes the file's place; only then is it given the old file's owner, group, permissions and ACL, as
// far as the writer may give them, or what the system gives a new file in the folder, and never more than the file
// gives to anyone. Every write that is refused says on standard error which file and why.
#pragma once

#include "common/types.h"

#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <sys/types.h>
#include <vector>

// The first bytes of a regular file, up to the limit.
std::optional<std::vector<u8>> file_read(const std::filesystem::path& path, std::size_t limit);

// Replaces the file with the pieces, one behind the other.
bool file_replace(const std::filesystem::path& path, std::initializer_list<std::span<const u8>> pieces);

// Who may do what with a file. A draft is given its file's, or a new file's, just before it takes the file's place.
struct file_access {
    uid_t owner = 0;
    gid_t group = 0;
    mode_t permissions = 0;
    // The access control list as the system keeps it: empty where the file has none, nothing where it cannot be read.
    std::optional<std::string> acl = std::string();
    // What the writer may do with the file, as the system decides it, in the bits of one class of a mode: 4 to read,
    // 2 to write, 1 to run; nothing where it would not tell. The writer keeps it where the file becomes his.
    std::optional<u16> writer_may{};
};

// A file written as a stream: the logs and the listing. A write to the stream that fails says so once, also after the
// draft has taken the file's place.
struct file_draft {
    std::FILE* stream = nullptr;  // none when the file may not be written
    int descriptor = -1;          // the stream's
    int folder = -1;              // the file's folder, held from the check to the rename, whatever is moved meanwhile
    std::string name;             // the file's, in its folder
    std::string draft;            // the draft's, in the same folder
    std::string shown;            // the file as it was asked for, and where links led, for a refusal
    file_access made;             // what the system gives a new file in the folder
    bool placed = false;          // the draft is the file now
};
file_draft file_draft_begin(const std::filesystem::path& path);
// Puts what has been written in the file's place. The stream stays open, and what is written next goes to the file.
bool file_draft_finish(file_draft& draft);
// Closes the stream, and says whether the draft took the file's place; a draft that was not finished is thrown away.
bool file_draft_close(file_draft& draft);

// Whether the file could be replaced now, as far as can be told without doing it; if not, it is said why.
bool file_can_replace(const std::filesystem::path& path);

// The name that /proc gives an open descriptor, by which the file can be reached whatever its own name; none works
// where there is no /proc.
std::string file_descriptor_name(int descriptor);

// Says on standard error that the file is not written, and why, for a write that the caller refuses itself.
void file_refuse(const std::filesystem::path& path, const std::string& cause);

// Removes from the folder the drafts that writers no longer running have left, and no other file. Each folder is also
// swept when a run first writes into it.
void file_sweep_drafts(const std::filesystem::path& folder);

// The files that the machine runs from, which no file that Tovi writes may replace, under any name or link.
enum class kept_file : u8 { cartridge, bios, disc_sheet, disc_data };
void file_keep(kept_file which, const std::filesystem::path& path);  // an empty path keeps nothing

// What the player is told of a data file that cannot be read or written.
void file_report_failure();
