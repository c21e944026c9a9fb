// A machine in a scratch folder, on a cartridge that does nothing.
#pragma once

#include "support/bus_access.h"
#include "support/headless_machine.h"
#include "support/images.h"
#include "support/scratch.h"

#include <gmock/gmock.h>

struct machine_test : testing::Test {
    machine_test()
    {
        start_headless_machine(make_image());
    }

    // As "Load Rom" does once the file is chosen.
    static bool load(const std::filesystem::path& path)
    {
        const std::optional<rom_file> file = rom_read_file(path);
        if (file)
            machine_power_on_with(*file);
        return file.has_value();
    }

    static bool load(const std::filesystem::path& path, const std::vector<u8>& bytes)
    {
        write_bytes(path, bytes);
        return load(path);
    }

    scratch_folder folder;
};

inline std::string printed_by(auto action)
{
    testing::internal::CaptureStdout();
    action();
    return testing::internal::GetCapturedStdout();
}

inline std::string alerts_of(auto action)
{
    testing::internal::CaptureStderr();
    action();
    return testing::internal::GetCapturedStderr();
}
