// Preloaded into a program, it answers every read of a file's ACL with an error, as some file systems do.
#include <cerrno>
#include <cstring>
#include <sys/types.h>

namespace {

ssize_t refuse(const char* attribute)
{
    errno = std::strcmp(attribute, "system.posix_acl_access") == 0 ? EIO : ENODATA;
    return -1;
}

}  // namespace

extern "C" ssize_t getxattr(const char*, const char* attribute, void*, size_t)
{
    return refuse(attribute);
}

extern "C" ssize_t lgetxattr(const char*, const char* attribute, void*, size_t)
{
    return refuse(attribute);
}

extern "C" ssize_t fgetxattr(int, const char* attribute, void*, size_t)
{
    return refuse(attribute);
}
