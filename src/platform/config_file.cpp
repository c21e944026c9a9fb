#include "platform/config_file.h"

#include "common/text.h"
#include "platform/files.h"

#include <allegro.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* config_path = "tovi.cfg";
constexpr std::size_t largest_config = 64 * 1024;

// The copy that the library reads and writes under a name of its own.
int library_copy = -1;
const char* left_alone_because;  // what is said of a file that is not written over, or nothing

bool write_all(int descriptor, std::span<const u8> bytes)
{
    while (!bytes.empty()) {
        const ssize_t count = write(descriptor, bytes.data(), bytes.size());
        if (count <= 0)
            return false;
        bytes = bytes.subspan(count);
    }
    return true;
}

std::optional<std::vector<u8>> read_copy()
{
    struct stat status {};
    if (fstat(library_copy, &status) != 0)
        return std::nullopt;
    std::vector<u8> bytes(status.st_size);
    if (pread(library_copy, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()))
        return std::nullopt;
    return bytes;
}

}  // namespace

void config_open()
{
    // The library writes what it changed into its file before it takes another.
    set_config_data("", 0);
    override_config_file(nullptr);
    if (library_copy >= 0)
        close(library_copy);
    left_alone_because = nullptr;

    std::optional<std::vector<u8>> bytes = file_read(config_path, largest_config + 1);
    std::error_code error;
    if (bytes && bytes->size() > largest_config)
        left_alone_because = "is too large, and is left as it is";
    else if (bytes && !is_text(*bytes))  // the library's reader runs past the end of what is not
        left_alone_because = "is not text, and is left as it is";
    if (left_alone_because != nullptr) {
        std::printf("%s %s.\n", config_path, left_alone_because);
        bytes.reset();
    } else if (!bytes && std::filesystem::exists(config_path, error)) {
        file_report_failure();
        left_alone_because = "could not be read at start, and is left as it is";
    }

    // The library opens its configuration file by name. Without /proc the copy's fails, and the file is read instead.
    library_copy = memfd_create(config_path, MFD_CLOEXEC);
    if (library_copy >= 0 && write_all(library_copy, bytes.value_or(std::vector<u8>{})) &&
        access(file_descriptor_name(library_copy).c_str(), R_OK | W_OK) == 0) {
        set_config_file(file_descriptor_name(library_copy).c_str());
        return;
    }
    // Without a name for the copy the library still reads the file, but what it changes is lost. As it starts, the
    // library loads again by name the file that it was last given, and falls over a text, which has none. So the text
    // lies over an empty file whose name needs no /proc, and takes the library's writes as well.
    if (library_copy >= 0)
        close(library_copy);
    library_copy = -1;
    const std::vector<u8> text = bytes.value_or(std::vector<u8>{});
    set_config_file("/dev/null");
    override_config_data(reinterpret_cast<const char*>(text.data()), static_cast<int>(text.size()));
}

void config_save()
{
    if (left_alone_because != nullptr) {
        file_refuse(config_path, left_alone_because);
        return;
    }
    if (library_copy < 0) {
        file_refuse(config_path, "there is no /proc, so it is kept in memory alone");
        return;
    }
    flush_config_file();
    const std::optional<std::vector<u8>> bytes = read_copy();
    if (bytes && bytes->size() > largest_config) {  // the library adds what it changed to what it read
        file_refuse(config_path, "would be too large to read at the next start, and is left as it is");
        return;
    }
    if (!bytes || !file_replace(config_path, {*bytes}))
        file_report_failure();
}
