// Preloaded into a program, it swaps "swapped.bin" for a link to "elsewhere" just as the program first looks for it
// without following links, and keeps the file as "swapped.old": as another program could between two looks.
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

bool swapped = false;

int open_swapping(int folder, const char* path, int flags, va_list rest)
{
    const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? va_arg(rest, mode_t) : 0;
    if (!swapped && std::strcmp(path, "swapped.bin") == 0 && (flags & O_PATH) != 0 && (flags & O_NOFOLLOW) != 0 &&
        (flags & O_DIRECTORY) == 0) {
        swapped = true;
        renameat(folder, path, folder, "swapped.old");
        symlinkat("elsewhere", folder, path);
    }
    return static_cast<int>(syscall(SYS_openat, folder, path, flags, mode));
}

}  // namespace

extern "C" int openat(int folder, const char* path, int flags, ...)
{
    va_list rest;
    va_start(rest, flags);
    const int descriptor = open_swapping(folder, path, flags, rest);
    va_end(rest);
    return descriptor;
}

// The same call under its other name.
extern "C" int openat64(int folder, const char* path, int flags, ...) __attribute__((alias("openat")));
