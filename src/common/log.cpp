/*
 * Hands printf-style values to vfprintf, and does nothing when the file is null.
 */
#include "common/log.h"

#include <cstdarg>

void log_write(std::FILE* file, const char* format, ...)
{
    if (file == nullptr)
        return;
    std::va_list values;
    va_start(values, format);
    std::vfprintf(file, format, values);
    va_end(values);
}
