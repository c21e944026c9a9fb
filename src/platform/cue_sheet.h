// The cue sheet of a disc image, looked over before the CD library sees it. That takes every image for one file of raw
// sectors, and overruns its table when a sheet has too many tracks.
#pragma once

#include <filesystem>

bool cue_sheet_is_usable(const std::filesystem::path& path);

// The file of sectors that the library reads for a sheet, whatever the sheet's FILE line names: the sheet's own name
// with "bin" for its last three letters "cue", or "BIN" for "CUE". Empty for a name that does not end so.
std::filesystem::path cue_sheet_data_file(const std::filesystem::path& sheet);
