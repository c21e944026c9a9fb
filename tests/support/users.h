// Users of the machine other than the one who runs the tests: a player who is not root, since root may read and
// remove what a user may not, and another user beside the player. Only root can become them; elsewhere such a test
// skips.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <sys/types.h>

constexpr uid_t player_user = 4242;
constexpr uid_t other_user = 65534;  // nobody

bool can_become_users();

// A child process that runs an action as a user, with the groups given beside the user's own, its standard error kept.
struct user_process {
    pid_t process = -1;
    int errors = -1;  // the end that the parent reads
};
user_process start_as(uid_t user, const std::function<bool()>& action, std::initializer_list<gid_t> groups = {});

struct user_result {
    bool done = false;  // the action said yes, and the process ended
    std::string errors;
};
user_result wait_for(user_process& child);

inline user_result run_as(uid_t user, const std::function<bool()>& action, std::initializer_list<gid_t> groups = {})
{
    user_process child = start_as(user, action, groups);
    return wait_for(child);
}

// One process tells another that it may go on.
struct cue {
    cue();
    cue(const cue&) = delete;
    cue& operator=(const cue&) = delete;
    ~cue();

    void give() const;
    bool await() const;  // false when it has not come in half a minute

    int ends[2] = {-1, -1};
};
