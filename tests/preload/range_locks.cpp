// Preloaded into a program, it turns each flock into a lock of the file's whole range, as network file systems carry
// flock out: an exclusive lock needs a descriptor open for writing, and a lock belongs to the process, which lets go of
// it when it closes any descriptor of the file.
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>

extern "C" int flock(int descriptor, int operation)
{
    struct flock range {};
    range.l_type = (operation & LOCK_UN) != 0 ? F_UNLCK : (operation & LOCK_EX) != 0 ? F_WRLCK : F_RDLCK;
    range.l_whence = SEEK_SET;
    const int result = fcntl(descriptor, (operation & LOCK_NB) != 0 ? F_SETLK : F_SETLKW, &range);
    if (result != 0 && errno == EACCES)
        errno = EWOULDBLOCK;
    return result;
}
