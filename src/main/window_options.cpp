/*
 * Builds the main window's title, size limits and icon, and a folder path under the roaming folder
 * named after the title.
 */
#include "main/window_options.h"

#include <utility>

platform::WindowOptions make_window_options(platform::RgbaImage icon) {
    platform::WindowOptions options;
    options.title = kAppName;
    options.inner_width = 1080;
    options.inner_height = 740;
    options.min_inner_width = 620;
    options.min_inner_height = 420;
    options.icon = std::move(icon);
    return options;
}

std::filesystem::path earlier_files_dir(const std::string& roaming) {
    // Copying the bytes into a u8string makes the path read them as UTF-8.
    return std::filesystem::path(std::u8string(roaming.begin(), roaming.end())) / kAppName;  // ASCII
}
