#include "platform/files.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

bool write_pieces(std::FILE* file, std::initializer_list<std::span<const u8>> pieces)
{
    const auto write = [file](std::span<const u8> piece) {
        return piece.empty() || std::fwrite(piece.data(), 1, piece.size(), file) == piece.size();
    };
    return std::ranges::all_of(pieces, write) && std::fflush(file) == 0;
}

// A link is followed, so that the file behind it is replaced and not the link.
fs::path real_place(const fs::path& path)
{
    std::error_code error;
    const fs::path place = fs::weakly_canonical(path, error);
    return error ? path : place;
}

// A rename is on disk only once its folder is.
void sync_folder(const fs::path& folder)
{
    const int descriptor = open((folder / ".").c_str(), O_RDONLY | O_DIRECTORY);
    if (descriptor >= 0) {
        fsync(descriptor);
        close(descriptor);
    }
}

}  // namespace

std::optional<std::vector<u8>> file_read(const fs::path& path, std::size_t limit)
{
    // Only a regular file has a size. Opening a pipe would wait for ever.
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    std::FILE* file = error ? nullptr : std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return std::nullopt;

    std::vector<u8> bytes(std::min<std::uintmax_t>(size, limit));
    const bool whole = bytes.empty() || std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    std::fclose(file);
    if (!whole)
        return std::nullopt;
    return bytes;
}

bool file_write(const fs::path& path, std::initializer_list<std::span<const u8>> pieces)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = write_pieces(file, pieces);
    return std::fclose(file) == 0 && written;
}

bool file_replace(const fs::path& path, std::initializer_list<std::span<const u8>> pieces)
{
    const fs::path target = real_place(path);
    struct stat old {};
    const bool exists = stat(target.c_str(), &old) == 0;
    if (exists && (!S_ISREG(old.st_mode) || access(target.c_str(), W_OK) != 0))
        return false;

    const fs::path draft = target.parent_path() / (".tovi-" + std::to_string(gettid()) + ".new");
    unlink(draft.c_str());
    std::FILE* file = std::fopen(draft.c_str(), "wbx");
    if (file == nullptr)
        return false;
    if (exists)
        fchmod(fileno(file), old.st_mode);
    const bool written = write_pieces(file, pieces) && fsync(fileno(file)) == 0;

    if (std::fclose(file) != 0 || !written || std::rename(draft.c_str(), target.c_str()) != 0) {
        unlink(draft.c_str());
        return false;
    }
    sync_folder(target.parent_path());
    return true;
}

void file_report_failure()
{
    std::fputs("cannot open file.\n", stdout);
}
