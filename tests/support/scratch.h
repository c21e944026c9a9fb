// Files for a test: a folder of its own to work in, and whole files read and written.
#pragma once

#include "common/types.h"

#include <filesystem>
#include <span>
#include <string>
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

// The names of Tovi's drafts in the folder: what its writers have left there.
std::vector<std::string> drafts_in(const std::filesystem::path& folder);

void write_bytes(const std::filesystem::path& file, std::span<const u8> bytes);
void write_text(const std::filesystem::path& file, const std::string& text);
