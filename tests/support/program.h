// The real program, run on an X server of its own and worked as a player would work it.
#pragma once

#include "common/types.h"

#include <filesystem>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

#ifdef TOVI_SANITIZED
constexpr bool built_with_sanitizers = true;
#else
constexpr bool built_with_sanitizers = false;
#endif

// Asks again and again, and gives up only after so long that something must be wrong.
bool wait_until(const std::function<bool()>& done);

// An image that the build has assembled: built_cartridge("demo").
std::filesystem::path built_cartridge(const std::string& name);

// What the window shows, as 0xRRGGBB. It is empty while there is no window.
struct picture {
    int width = 0;
    int height = 0;
    std::vector<u32> pixels;

    u32 at(int x, int y) const;  // black outside
    bool operator==(const picture&) const = default;
};

// Runs in the working directory, which should be a scratch folder. Its sound goes to SDL's dummy driver, unless the
// settings ("NAME=value") say otherwise. Given a gate, it starts only once that file is there, so that several
// programs whose servers are ready can start together. A preparation runs in the child just before the program starts,
// to change what it finds.
struct running_program {
    explicit running_program(const std::vector<std::string>& arguments, const std::vector<std::string>& settings = {},
                             const std::filesystem::path& gate = {}, const std::function<void()>& prepare = {});
    running_program(const running_program&) = delete;
    running_program& operator=(const running_program&) = delete;
    ~running_program();

    // The terminal.
    std::string output() const;
    std::string errors() const;
    bool wait_for_output(const std::string& text) const;
    void type(const std::string& text) const;
    void end_input();

    // The window. Keys have xdotool's names.
    picture screenshot() const;
    bool wait_for_picture(const std::function<bool(const picture&)>& wanted) const;
    void key_down(const std::string& key) const;
    void key_up(const std::string& key) const;
    void tap(const std::string& keys) const;  // one after the other, with blanks between
    bool hold_until(const std::string& key, const std::function<bool()>& done) const;
    void point_at(int x, int y) const;
    void click(int x, int y) const;
    void close_window() const;

    void signal(int number) const;
    bool has_ended();
    int exit_status();  // waits for it; -1 if it was killed or does not end

    pid_t server = 0;
    pid_t process = 0;
    int status = -1;
    int input = -1;
    std::string display;
    std::string output_file;
    std::string error_file;
};
