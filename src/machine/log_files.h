// The diagnostic logs' files, begun anew at every start.
#pragma once

bool log_open_files();  // false when one cannot be created
void log_close_files();
