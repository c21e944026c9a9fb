#include "platform/console.h"

#include "platform/quit.h"

#include <cerrno>
#include <optional>
#include <poll.h>
#include <unistd.h>

namespace {

// A signal does not wake a blocked read: the call is restarted, or the signal goes to another thread.
constexpr int quit_check_ms = 20;

// Nothing is read ahead, so whatever follows the last command stays in the input.
std::optional<char> read_character()
{
    while (!quit_requested()) {
        pollfd input{.fd = STDIN_FILENO, .events = POLLIN, .revents = 0};
        if (poll(&input, 1, quit_check_ms) <= 0)
            continue;
        char character;
        const ssize_t count = read(STDIN_FILENO, &character, 1);
        if (count == 1)
            return character;
        if (count == 0 || (errno != EINTR && errno != EAGAIN))
            break;
    }
    return std::nullopt;
}

}  // namespace

bool console_read_line(std::span<char> line)
{
    std::size_t length = 0;
    while (length + 1 < line.size()) {
        const std::optional<char> character = read_character();
        if (!character) {
            if (length == 0 || quit_requested())
                return false;
            break;
        }
        line[length++] = *character;
        if (*character == '\n')
            break;
    }
    line[length] = '\0';
    return true;
}
