/*
 * Moves a test into a new folder, and reads and writes whole files, their modes and their access
 * control lists. The working directory belongs to the whole process, so nested scratch folders
 * must end in the reverse order of their making. Lists travel as the bytes of an extended
 * attribute: acl_bytes makes them for set_acl, and acl_text turns what acl_of reads back into
 * words.
 */
#include "support/scratch.h"

#include <cstdlib>
#include <fstream>
#include <sched.h>
#include <sstream>
#include <sys/mount.h>
#include <sys/xattr.h>

namespace fs = std::filesystem;

scratch_folder::scratch_folder() : previous(fs::current_path())
{
    std::string name = fs::temp_directory_path() / "tovi-XXXXXX";
    // mkdtemp fills in the X's within name itself, so path can be set only afterwards.
    if (mkdtemp(name.data()) == nullptr)
        std::abort();
    path = name;
    fs::current_path(path);
}

scratch_folder::~scratch_folder()
{
    // The process leaves the folder before it is removed, so it is not left without a working
    // directory.
    fs::current_path(previous);
    fs::remove_all(path);
}

std::vector<u8> read_bytes(const fs::path& file)
{
    const std::string text = read_text(file);
    return {text.begin(), text.end()};
}

std::string read_text(const fs::path& file)
{
    std::ostringstream text;
    text << std::ifstream(file, std::ios::binary).rdbuf();
    return text.str();
}

unsigned mode_of(const fs::path& file)
{
    return static_cast<unsigned>(fs::status(file).permissions() & fs::perms::mask);
}

namespace {

const char* acl_attribute(bool for_new_files)
{
    return for_new_files ? "system.posix_acl_default" : "system.posix_acl_access";
}

}  // namespace

std::string acl_of(const fs::path& file, bool for_new_files)
{
    std::string acl(65536, '\0');
    const ssize_t size = getxattr(file.c_str(), acl_attribute(for_new_files), acl.data(), acl.size());
    // getxattr returns the length it filled in, or -1 where there is no list, which becomes an
    // empty string.
    acl.resize(size > 0 ? static_cast<std::size_t>(size) : 0);
    return acl;
}

std::string acl_bytes(std::span<const std::string_view> entries)
{
    // The system's form: a version, then for each entry its kind, its permissions and whom it names, little-endian.
    std::string acl{2, 0, 0, 0};
    const auto put = [&acl](u32 value, int bytes) {
        for (int byte = 0; byte < bytes; ++byte)
            acl += static_cast<char>(value >> (8 * byte));
    };
    for (const std::string_view entry : entries) {
        // In "u:65534:rw" the second colon is at 7, so whom is "65534" and rights "rw". In "u::rw"
        // it is at 2, and whom is empty.
        const std::size_t second = entry.find(':', 2);
        const std::string_view whom = entry.substr(2, second - 2);
        const std::string_view rights = entry.substr(second + 1);
        const bool named = !whom.empty();
        const u32 kind = entry[0] == 'u'   ? (named ? 0x02 : 0x01)
                         : entry[0] == 'g' ? (named ? 0x08 : 0x04)
                         : entry[0] == 'm' ? 0x10
                                           : 0x20;
        u32 permissions = 0;
        for (const char right : rights)
            permissions |= right == 'r' ? 4 : right == 'w' ? 2 : right == 'x' ? 1 : 0;
        // "u:65534:rw" becomes the bytes 02 00 06 00 FE FF 00 00. An entry that names nobody
        // carries 0xFFFFFFFF.
        put(kind, 2);
        put(permissions, 2);
        put(named ? static_cast<u32>(std::stoul(std::string(whom))) : 0xFFFFFFFF, 4);
    }
    return acl;
}

std::string acl_text(const std::string& acl)
{
    const auto number = [&acl](std::size_t at, int bytes) {
        u32 value = 0;
        for (int byte = bytes; byte-- > 0;)
            value = value << 8 | static_cast<u8>(acl[at + byte]);
        return value;
    };
    std::string text;
    // Starts behind the version. An empty list gives an empty text.
    for (std::size_t at = 4; at + 8 <= acl.size(); at += 8) {
        const u32 kind = number(at, 2), permissions = number(at + 2, 2), whom = number(at + 4, 4);
        std::ostringstream entry;
        // The tests must run upwards: 1 and 2 are users, 4 and 8 groups.
        const char letter = kind <= 0x02 ? 'u' : kind <= 0x08 ? 'g' : kind == 0x10 ? 'm' : 'o';
        entry << (text.empty() ? "" : ",") << letter << ':';
        if (kind == 0x02 || kind == 0x08)
            entry << whom;
        entry << ':' << (permissions & 4 ? 'r' : '-') << (permissions & 2 ? 'w' : '-') << (permissions & 1 ? 'x' : '-');
        text += entry.str();
    }
    return text;
}

void set_acl(const fs::path& file, std::span<const std::string_view> entries, bool for_new_files)
{
    const std::string acl = acl_bytes(entries);
    // The flags of 0 create the list or replace the one that is there.
    if (setxattr(file.c_str(), acl_attribute(for_new_files), acl.data(), acl.size(), 0) != 0)
        std::abort();
}

bool take_proc_away()
{
    // The mounts are made private before /proc goes, or the unmounting could spread to the
    // system's other namespaces. A failure stops the chain, but earlier steps stay done.
    return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           umount2("/proc", MNT_DETACH) == 0;
}

std::vector<std::string> drafts_in(const fs::path& folder)
{
    std::vector<std::string> drafts;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (std::string name = entry.path().filename().string(); name.starts_with(".tovi-"))
            drafts.push_back(std::move(name));
    }
    return drafts;
}

void write_bytes(const fs::path& file, std::span<const u8> bytes)
{
    write_text(file, {bytes.begin(), bytes.end()});
}

void write_text(const fs::path& file, const std::string& text)
{
    // Replaces what the file held. The stream closes with the statement, so the text can be read
    // on return.
    std::ofstream(file, std::ios::binary) << text;
}
