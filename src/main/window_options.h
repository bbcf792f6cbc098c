#pragma once
#include "platform/gui_host.h"

inline constexpr const char* kAppName = "Pellora Task Manager";

// The main window: 1080 × 740 logical pixels, at least 620 × 420, with the program's icon.
platform::WindowOptions make_window_options(platform::RgbaImage icon);
