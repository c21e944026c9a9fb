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

// Reads the side file for the boot. Later reads take its sectors from that copy, and read it again when it changes.
bool cd_volume_file_found();

// Where the sub 68000's program lies on the disc, and the header of its module, as the last load found them.
struct module_header {
    std::array<char, 12> name;
    u16 version;
    u16 type;
    u32 pointer;
    u32 module_size;
    u32 start_address;
    u32 work_ram_size;
    std::array<u16, 4> usercall;
};
inline u32 scd_program_disc_address;
inline u32 scd_program_size;
inline module_header scd_module_header;

// Once in a run.
inline bool scd_program_loaded;
void scd_load_disc_program();
