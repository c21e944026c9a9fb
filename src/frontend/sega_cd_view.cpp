/*
 * Prints what is known of the disc's program and its module header on standard output, then
 * repeats one header field on the screen.
 */
#include "frontend/sega_cd_view.h"

#include "platform/dialogs.h"
#include "segacd/disc.h"

#include <allegro.h>
#include <cstdio>

int menu_view_sega_cd_info()
{
    const module_header& header = scd_module_header;
    cd_read_sector(0);
    std::printf(" \n%s \n", cd_volume_file_path.c_str());
    std::printf("sp disk addres %x\n", scd_program_disc_address);
    std::printf("sp load size %x\n", scd_program_size);
    // The precision stops the output after 12 characters, so the name needs no terminating null.
    std::printf("%.12s \n", header.name.data());
    std::printf("scd_version = %x\n", header.version);
    std::printf("scd type %x\n", header.type);
    std::printf("pointer= %x\n", header.pointer);
    std::printf("scd module size %x\n", header.module_size);
    std::printf("scd start address %x\n", header.start_address);
    std::printf("scd work ram size= %x\n", header.work_ram_size);
    for (std::size_t i = 0; i < header.usercall.size(); ++i)
        std::printf("usercall%zu = %x\n", i, header.usercall[i]);
    // The same value as usercall3 above, but in decimal, where the list prints hexadecimal.
    textprintf_ex(screen, font, 200, 120, dialog_dark_colour, dialog_light_colour, "user call3 %-5d",
                  header.usercall[3]);
    return D_CLOSE;
}
