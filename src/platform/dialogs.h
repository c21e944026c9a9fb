// The graphics library's ready-made dialogs.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

// The palette entries in which menus and dialogs are drawn.
constexpr int dialog_dark_colour = 254;
constexpr int dialog_light_colour = 255;

// From then on a request to quit closes every menu and dialog, as ESC would.
void dialogs_give_way_to_quit();

// A held key repeats, and a new dialog or a new window takes that for a fresh press.
void wait_for_escape_release();

// A message with the one button "OK". Gives D_CLOSE for that button and D_REDRAW for ESC. Where the player could not
// see it, without a window or on the way out, it goes to the error stream.
int show_alert(std::string_view first, std::string_view second = {}, std::string_view third = {});

std::optional<std::filesystem::path> select_file(const char* title, const std::filesystem::path& start,
                                                 const char* extensions);
