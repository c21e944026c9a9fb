// Preloaded into a writer, it kills the writer as a draft is about to take its file's place, after the draft has been
// given the file's permissions.
#include <csignal>

extern "C" int renameat(int, const char*, int, const char*)
{
    raise(SIGKILL);
    return -1;
}
