// tovi [cartridge [-d]]
#include "machine/program/frame_loop.h"
#include "machine/program/startup.h"
#include "platform/cd_kit.h"
#include "platform/files.h"

#include <string_view>

int main(int argc, char* argv[])
{
    // Start-up writes its files before the cartridge and the disc are read, and none may take their place.
    if (argc >= 2)
        file_keep(kept_file::cartridge, argv[1]);
    cdk_keep_named_image();
    machine_start_host();
    if (argc < 2) {
        machine_ask_for_cartridge();
    } else {
        machine_start_from_command_line(argv[1]);
        const std::string_view option = argc > 2 ? argv[2] : "";
        if (option.starts_with("-d") || option.starts_with("-D"))
            machine_run_debugger();
    }
    machine_run_frame_loop();
}
