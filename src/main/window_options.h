#pragma once
#include <filesystem>
#include <string>

#include "platform/gui_host.h"

inline constexpr const char* kAppName = "Pellora Task Manager";

// The main window: 1080 × 740 logical pixels, at least 620 × 420, with the program's icon.
platform::WindowOptions make_window_options(platform::RgbaImage icon);

// The folder in the user's roaming folder (`roaming`, UTF-8) where earlier versions kept the
// window's own files: named after the window's title, apart from the settings.
std::filesystem::path earlier_files_dir(const std::string& roaming);
