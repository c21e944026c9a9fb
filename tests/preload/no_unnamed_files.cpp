// Preloaded into a program, it refuses every file asked for without a name, as file systems do that cannot make one,
// so that each draft is made with its name.
#include <cerrno>
#include <cstdarg>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

int open_named(int folder, const char* path, int flags, va_list rest)
{
    const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? va_arg(rest, mode_t) : 0;
    if ((flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return static_cast<int>(syscall(SYS_openat, folder, path, flags, mode));
}

}  // namespace

extern "C" int openat(int folder, const char* path, int flags, ...)
{
    va_list rest;
    va_start(rest, flags);
    const int descriptor = open_named(folder, path, flags, rest);
    va_end(rest);
    return descriptor;
}

// The same call under its other name.
extern "C" int openat64(int folder, const char* path, int flags, ...) __attribute__((alias("openat")));
