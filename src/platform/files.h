// Whole files, read and written.
#pragma once

#include "common/types.h"

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <span>
#include <vector>

// The first bytes of a regular file, up to the limit.
std::optional<std::vector<u8>> file_read(const std::filesystem::path& path, std::size_t limit);

// Empties the file and writes the pieces one behind the other.
bool file_write(const std::filesystem::path& path, std::initializer_list<std::span<const u8>> pieces);

// The same for a file that must not be lost: whatever happens, it is either the old one or the new one, whole.
bool file_replace(const std::filesystem::path& path, std::initializer_list<std::span<const u8>> pieces);

// What the player is told of a data file that cannot be read or written.
void file_report_failure();
