// Preloaded into a program, it makes every close report a failure after the file is closed, as some network and FUSE
// file systems report one of what was written before.
#include <cerrno>
#include <sys/syscall.h>
#include <unistd.h>

extern "C" int close(int descriptor)
{
    syscall(SYS_close, descriptor);
    errno = EIO;
    return -1;
}
