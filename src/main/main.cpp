// The program's entry: decode the icon, describe the window, hand control to the GUI host.
#include <cstdio>

#include "config/config.h"
#include "main/icon.h"
#include "main/window_options.h"
#include "platform/win/file_dialogs.h"
#include "platform/win/known_folder.h"
#include "sys_backend/app_windows.h"
#include "ui/actions.h"
#include "ui/app.h"

using config::config_dir;
using sys_backend::post_close_window;
using sys_backend::switch_to_window;

int main() {
    std::optional<platform::RgbaImage> icon = app::try_decode_icon(app::embedded_icon_png());
    // A PNG that does not decode still gives the window an icon (the fallback pixel); the app then
    // shows none of its own.
    platform::WindowOptions options = make_window_options(icon ? *icon : app::decode_icon({}));

    ui::set_window_ops({switch_to_window, post_close_window});

    ui::AppShell shell;
    const platform::Result<std::string> roaming = platform::roaming_app_data_dir();
    shell.settings_dir = config_dir(roaming);
    // The window's own files go beside the settings, in the one folder the user has to know;
    // without a roaming folder it keeps none, as it always has.
    if (roaming) {
        options.files_dir = shell.settings_dir;
        options.earlier_files_dir = earlier_files_dir(*roaming);
    }
    shell.icon = std::move(icon);
    shell.dialogs = platform::make_file_dialogs();

    platform::Status run = platform::run_gui(options, ui::app_creator(std::move(shell)));
    if (!run) {
        std::fprintf(stderr, "%s\n", run.error().c_str());
        return 1;
    }
    return 0;
}
