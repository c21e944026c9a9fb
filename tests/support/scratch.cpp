#include "support/scratch.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

scratch_folder::scratch_folder() : previous(fs::current_path())
{
    std::string name = fs::temp_directory_path() / "tovi-XXXXXX";
    if (mkdtemp(name.data()) == nullptr)
        std::abort();
    path = name;
    fs::current_path(path);
}

scratch_folder::~scratch_folder()
{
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
    std::ofstream(file, std::ios::binary) << text;
}
