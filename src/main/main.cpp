// The program's entry: decode the icon, describe the window, hand control to the GUI host.
#include <cstdio>

#include "main/icon.h"
#include "main/window_options.h"
#include "ui/app.h"

int main() {
    platform::WindowOptions options = make_window_options(app::decode_icon(app::embedded_icon_png()));
    platform::Status run = platform::run_gui(options, ui::app_creator);
    if (!run) {
        std::fprintf(stderr, "%s\n", run.error().c_str());
        return 1;
    }
    return 0;
}
