#include "platform/dialogs.h"

#include "platform/quit.h"

#include <allegro.h>
#include <array>
#include <climits>
#include <cstdio>
#include <string>

namespace {

constexpr int escape_keypress = KEY_ESC << 8 | '\x1B';

// The library's dialogs run loops of their own, and all of those ask for the mouse buttons.
int mouse_buttons_unless_quitting()
{
    if (!quit_requested())
        return mouse_b;
    if (keypressed() == 0)
        simulate_keypress(escape_keypress);
    return 0;
}

// The texts may come from a cartridge or a disc, while the library takes them for UTF-8 and "&" for an underline.
std::string displayable(std::string_view text)
{
    std::string shown;
    for (const char c : text) {
        shown += c >= ' ' && c <= '~' ? c : '?';
        if (c == '&')
            shown += c;
    }
    return shown;
}

}  // namespace

void dialogs_give_way_to_quit()
{
    gui_mouse_b = mouse_buttons_unless_quitting;
}

void wait_for_escape_release()
{
    while (key[KEY_ESC] != 0 && !quit_requested())
        rest(1);
}

int show_alert(std::string_view first, std::string_view second, std::string_view third)
{
    const std::array lines{displayable(first), displayable(second), displayable(third)};
    if (gfx_driver == nullptr || quit_requested()) {
        for (const std::string& line : lines) {
            if (!line.empty())
                std::fprintf(stderr, "%s\n", line.c_str());
        }
        return D_CLOSE;
    }

    wait_for_escape_release();  // the one that ends the program would close the box before it is read
    const auto text = [&](int line) { return lines[line].empty() ? nullptr : lines[line].c_str(); };
    return alert(text(0), text(1), text(2), "OK", nullptr, '\r', 0);
}

std::optional<std::filesystem::path> select_file(const char* title, const std::filesystem::path& start,
                                                 const char* extensions)
{
    constexpr int width = 304, height = 200;
    std::array<char, PATH_MAX> path{};
    start.native().copy(path.data(), path.size() - 1);
    if (file_select_ex(title, path.data(), extensions, path.size(), width, height) == 0)
        return std::nullopt;
    return path.data();
}
