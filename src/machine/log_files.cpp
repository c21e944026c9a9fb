/*
 * Opens the logs as file drafts and puts each stream into its shared handle only after the draft
 * has been finished, so a handle that is not null marks a log to be closed.
 */
#include "machine/log_files.h"

#include "common/log.h"
#include "platform/files.h"

#include <array>

namespace {

struct log_place {
    std::FILE*& handle;
    const char* name;
    file_draft file{};
};
// log_open_files picks these by index, so the main log has to stay first.
std::array<log_place, 3> logs{
    {{log_file, "logfile.tov"}, {scd_log_file, "segacd.log"}, {scd_log2_file, "segacd2.log"}}};

bool start_log(log_place& log)
{
    log.file = file_draft_begin(log.name);
    log_write(log.file.stream, "start \n");
    if (!file_draft_finish(log.file)) {
        file_draft_close(log.file);
        return false;
    }
    log.handle = log.file.stream;
    return true;
}

}  // namespace

// The main log is there only when its flag was set before the start.
bool log_open_files()
{
    if (log_enabled && !start_log(logs[0]))
        return false;
    // Stops at the first failure; logs opened before it stay open until log_close_files.
    return start_log(logs[1]) && start_log(logs[2]);
}

void log_close_files()
{
    for (log_place& log : logs) {
        if (log.handle != nullptr)
            file_draft_close(log.file);
        // Cleared so that a second call finds nothing to close.
        log.handle = nullptr;
    }
}
