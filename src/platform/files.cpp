#include "platform/files.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t longest_draft_name = 200;  // of the file's own name in its draft's, so that the draft's fits too

struct identity {
    dev_t device;
    ino_t inode;
    bool operator==(const identity&) const = default;
};

identity identity_of(const struct stat& status)
{
    return {status.st_dev, status.st_ino};
}

// Set by the main thread, and looked at by whichever thread writes.
std::mutex kept_mutex;
std::array<std::optional<identity>, 4> kept;

bool is_kept(const struct stat& status)
{
    const std::lock_guard lock(kept_mutex);
    return std::ranges::find(kept, identity_of(status)) != kept.end();
}

// A link is followed, so that the file behind it is replaced and not the link.
fs::path real_place(const fs::path& path)
{
    std::error_code error;
    const fs::path place = fs::weakly_canonical(path, error);
    return error ? path : place;
}

// One draft for each file, so that a draft that a killed run left is taken up by the next write.
fs::path draft_of(const fs::path& target)
{
    return target.parent_path() / (".tovi-" + target.filename().string().substr(0, longest_draft_name) + ".new");
}

// A new draft, locked against another writer of the same file, which then gives way and does not wait. A draft that
// is already there is one that a killed run left, unless another writer holds it.
int open_draft(const fs::path& draft)
{
    struct stat named {};
    if (lstat(draft.c_str(), &named) == 0 && is_kept(named))
        return -1;
    if (const int left = open(draft.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC); left >= 0) {
        const bool held = flock(left, LOCK_EX | LOCK_NB) != 0;
        close(left);
        if (held)
            return -1;
    }
    // Whatever stands under the name goes: a draft, a pipe, a link. A folder stays, and the write fails.
    if (unlink(draft.c_str()) != 0 && errno != ENOENT)
        return -1;
    const int descriptor = open(draft.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (descriptor >= 0 && flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        close(descriptor);
        return -1;
    }
    return descriptor;
}

// Only a regular file that can be written, and that is not kept, is replaced.
bool may_replace(const fs::path& target, struct stat& old, bool& exists)
{
    exists = stat(target.c_str(), &old) == 0;
    if (!exists)
        return errno == ENOENT;
    return S_ISREG(old.st_mode) && access(target.c_str(), W_OK) == 0 && !is_kept(old);
}

// A rename is on disk only once its folder is.
void sync_folder(const fs::path& folder)
{
    const int descriptor = open((folder / ".").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        fsync(descriptor);
        close(descriptor);
    }
}

bool write_pieces(std::FILE* file, std::initializer_list<std::span<const u8>> pieces)
{
    const auto write = [file](std::span<const u8> piece) {
        return piece.empty() || std::fwrite(piece.data(), 1, piece.size(), file) == piece.size();
    };
    return std::ranges::all_of(pieces, write);
}

}  // namespace

std::optional<std::vector<u8>> file_read(const fs::path& path, std::size_t limit)
{
    // Opening a pipe would wait for ever, and only a regular file has a size.
    const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat status {};
    if (descriptor < 0 || fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        if (descriptor >= 0)
            close(descriptor);
        return std::nullopt;
    }

    std::vector<u8> bytes(std::min<std::uintmax_t>(status.st_size, limit));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t count = read(descriptor, bytes.data() + done, bytes.size() - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        done += count;
    }
    close(descriptor);
    if (done != bytes.size())
        return std::nullopt;
    return bytes;
}

bool file_replace(const fs::path& path, std::initializer_list<std::span<const u8>> pieces)
{
    file_draft draft = file_draft_begin(path);
    if (draft.stream == nullptr)
        return false;
    const bool written = write_pieces(draft.stream, pieces) && file_draft_finish(draft);
    return file_draft_close(draft) && written;
}

file_draft file_draft_begin(const fs::path& path)
{
    const fs::path target = real_place(path);
    struct stat old {};
    bool exists = false;
    if (!may_replace(target, old, exists))
        return {};

    const fs::path draft = draft_of(target);
    const int descriptor = open_draft(draft);
    if (descriptor < 0)
        return {};
    if (exists)
        fchmod(descriptor, old.st_mode & 07777);
    std::FILE* const stream = fdopen(descriptor, "w");
    if (stream == nullptr) {
        close(descriptor);
        unlink(draft.c_str());
        return {};
    }
    return {stream, draft, target};
}

bool file_draft_finish(file_draft& draft)
{
    if (draft.stream == nullptr || draft.draft.empty())
        return false;
    // The file may have become one that must not be replaced while the draft was written.
    struct stat old {};
    bool exists = false;
    if (std::fflush(draft.stream) != 0 || std::ferror(draft.stream) != 0 || fsync(fileno(draft.stream)) != 0 ||
        !may_replace(draft.target, old, exists) || std::rename(draft.draft.c_str(), draft.target.c_str()) != 0)
        return false;
    draft.draft.clear();
    sync_folder(draft.target.parent_path());
    return true;
}

bool file_draft_close(file_draft& draft)
{
    if (draft.stream == nullptr)
        return false;
    const bool placed = draft.draft.empty();
    if (!placed)
        unlink(draft.draft.c_str());
    const bool closed = std::fclose(draft.stream) == 0;
    draft = {};
    return closed && placed;
}

bool file_can_replace(const fs::path& path)
{
    const fs::path target = real_place(path);
    struct stat old {};
    bool exists = false;
    const fs::path folder = target.parent_path().empty() ? "." : target.parent_path();
    return may_replace(target, old, exists) && access(folder.c_str(), W_OK) == 0;
}

void file_keep(kept_file which, const fs::path& path)
{
    struct stat status {};
    const bool found = !path.empty() && stat(path.c_str(), &status) == 0;
    const std::lock_guard lock(kept_mutex);
    kept[static_cast<std::size_t>(which)] = found ? std::optional(identity_of(status)) : std::nullopt;
}

void file_report_failure()
{
    std::fputs("cannot open file.\n", stdout);
}
