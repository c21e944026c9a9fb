// The flags that the menus set and the machine obeys. Only the controllers' outlive a run.
#pragma once

#include "common/types.h"

enum class renderer : u8 { tile_based = 0, line_based = 1 };
enum class market : u8 { usa = 1, europe = 2, japan = 3 };

inline renderer gfx_engine = renderer::line_based;
inline market console_region = market::usa;

constexpr u8 initial_frame_skip = 6;
inline u8 frame_skip = initial_frame_skip;  // one frame in so many is drawn
inline bool auto_frame_skip = true;

inline bool hint_enabled;
inline bool z80_int_disabled;
inline bool dbg_idle;  // cleared to ask for the debugger

inline bool scd_mode;  // the Sega CD machine runs in the cartridge machine's place
inline u8 scd_bios_choice = 1;

// A player's row in the controller dialog, and the device that follows from it.
constexpr int controller_type_count = 12;
inline u8 pad1_type;
inline u8 pad2_type;

constexpr u32 pad_on_keyboard = 0;
constexpr u32 pad_on_joystick = 1;
inline u32 pad1_joystick = pad_on_keyboard;
inline u32 pad2_joystick = pad_on_keyboard;
