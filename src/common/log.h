// The diagnostic logs.
#pragma once

#include <cstdio>

inline bool log_enabled;
inline bool scd_log_enabled;

inline std::FILE* log_file;       // the console's ports
inline std::FILE* scd_log_file;   // the gate array and the CD-BIOS calls
inline std::FILE* scd_log2_file;  // the commands to the CD drive

// Formats like printf. A log that is not open takes nothing.
void log_write(std::FILE* file, const char* format, ...);

void log_trace(const char* format, auto... values)
{
    if (log_enabled) [[unlikely]]
        log_write(log_file, format, values...);
}

void scd_trace(const char* format, auto... values)
{
    if (scd_log_enabled) [[unlikely]]
        log_write(scd_log_file, format, values...);
}
