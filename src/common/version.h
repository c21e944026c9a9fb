// The line that start-up prints and the About box shows.
#pragma once

constexpr const char* version_text = "Tovi version 1.0";
