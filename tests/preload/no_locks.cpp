// Preloaded into the program, it makes every lock fail as on a file system that has none.
#include <cerrno>

extern "C" int flock(int, int)
{
    errno = ENOLCK;
    return -1;
}
