#include "main/window_options.h"

#include <utility>

platform::WindowOptions make_window_options(platform::RgbaImage icon) {
    platform::WindowOptions options;
    options.app_name = kAppName;
    options.title = kAppName;
    options.inner_width = 1080;
    options.inner_height = 740;
    options.min_inner_width = 620;
    options.min_inner_height = 420;
    options.icon = std::move(icon);
    return options;
}
