// The disc's data, and the sub 68000's program on it.
#pragma once

#include "platform/cd_kit.h"

#include <array>
#include <string>

inline bool cd_drive_present;

// Sectors 0 to 15 come from a side file in the working directory, named after the volume; the others from the drive.
inline std::string cd_volume_file_path;
inline std::array<u8, cd_sector_size> cd_sector_buffer;

bool cd_read_sector(s32 sector);

// Names the side file, and fails when the volume's sector cannot be read.
bool cd_read_volume_name();
bool cd_volume_file_found();

// Once in a run.
inline bool scd_program_loaded;
void scd_load_disc_program();

int menu_view_sega_cd_info();
