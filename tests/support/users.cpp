/*
 * Runs an action in a forked child under another user, with its error stream on a pipe that
 * wait_for collects along with the outcome. A cue is a pipe too, made before the fork so that both
 * sides share it.
 */
#include "support/users.h"

#include <grp.h>
#include <poll.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>

bool can_become_users()
{
    return geteuid() == 0;
}

user_process start_as(uid_t user, const std::function<bool()>& action, std::initializer_list<gid_t> groups)
{
    int errors[2] = {-1, -1};
    if (pipe(errors) != 0)
        return {};
    const pid_t process = fork();
    if (process == 0) {
        dup2(errors[1], STDERR_FILENO);
        close(errors[0]);
        close(errors[1]);
        // The user changes last, since the groups can no longer be set without root's rights.
        if (setgroups(groups.size(), groups.begin()) != 0 || setresgid(user, user, user) != 0 ||
            setresuid(user, user, user) != 0)
            _exit(2);
        _exit(action() ? 0 : 1);
    }
    // Otherwise wait_for would never see the pipe end.
    close(errors[1]);
    return {process, errors[0]};
}

user_result wait_for(user_process& child)
{
    user_result result;
    char bytes[4096];
    // Reads before waiting, as a child facing a full pipe could not exit.
    for (ssize_t count = 0; (count = read(child.errors, bytes, sizeof bytes)) > 0;)
        result.errors.append(bytes, count);
    close(child.errors);
    int status = -1;
    waitpid(child.process, &status, 0);
    result.done = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    child = {};
    return result;
}

cue::cue()
{
    if (pipe(ends) != 0)
        ends[0] = ends[1] = -1;
}

cue::~cue()
{
    close(ends[0]);
    close(ends[1]);
}

void cue::give() const
{
    const char go = 0;
    std::ignore = write(ends[1], &go, 1);
}

bool cue::await() const
{
    pollfd given{.fd = ends[0], .events = POLLIN, .revents = 0};
    char go = 0;
    return poll(&given, 1, 30'000) == 1 && read(ends[0], &go, 1) == 1;
}
