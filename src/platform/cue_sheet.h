// The cue sheet of a disc image, looked over before the CD library sees it. That takes every image for one file of raw
// sectors, and overruns its table when a sheet has too many tracks.
#pragma once

#include <filesystem>

bool cue_sheet_is_usable(const std::filesystem::path& path);
