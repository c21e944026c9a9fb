// Preloaded into a program, it makes every sync of a folder, or of a whole file system, fail, as a disk that is going
// bad does, while files still sync.
#include <cerrno>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

extern "C" int fsync(int descriptor)
{
    struct stat status {};
    if (fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode)) {
        errno = EIO;
        return -1;
    }
    return static_cast<int>(syscall(SYS_fsync, descriptor));
}

extern "C" int syncfs(int)
{
    errno = EIO;
    return -1;
}
