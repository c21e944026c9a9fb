#include "common/log.h"

#include <cstdarg>
#include <initializer_list>

namespace {

bool start_log(std::FILE*& file, const char* name)
{
    file = std::fopen(name, "w");
    log_write(file, "start \n");
    return file != nullptr;
}

}  // namespace

bool log_open_files()
{
    if (log_enabled && !start_log(log_file, "logfile.tov"))
        return false;
    return start_log(scd_log_file, "segacd.log") && start_log(scd_log2_file, "segacd2.log");
}

void log_close_files()
{
    for (std::FILE** file : {&log_file, &scd_log_file, &scd_log2_file}) {
        if (*file != nullptr)
            std::fclose(*file);
        *file = nullptr;
    }
}

void log_write(std::FILE* file, const char* format, ...)
{
    if (file == nullptr)
        return;
    std::va_list values;
    va_start(values, format);
    std::vfprintf(file, format, values);
    va_end(values);
}
