// Preloaded into a writer, it makes each exclusive lock wait a little before it is taken, as on a loaded machine, so
// that a sweep in another process meets drafts that are not held yet.
#include <sys/file.h>
#include <sys/syscall.h>
#include <unistd.h>

extern "C" int flock(int descriptor, int operation)
{
    if ((operation & LOCK_EX) != 0)
        usleep(1000);
    return static_cast<int>(syscall(SYS_flock, descriptor, operation));
}
