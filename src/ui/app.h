#pragma once
// The application object: owns every piece of program state for the life of the window. The
// GUI host calls its update once per frame (update_frame) and its exit hook once at the end
// (save_on_exit). Everything here runs on the GUI thread; the background loaders reach it only
// through the two one-shot channels.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/config.h"
#include "monitor/history.h"
#include "monitor/monitor_records.h"
#include "monitor/system_monitor.h"
#include "platform/file_dialogs.h"
#include "platform/gui_host.h"
#include "platform/result.h"
#include "platform/this_process.h"
#include "sys_backend/records.h"
#include "ui/base/list_stamp.h"
#include "ui/base/ui_action.h"
#include "ui/channel.h"
#include "ui/atlas_swap.h"
#include "ui/glyph_demand.h"
#include "ui/proc_tab/proc_rows.h"
#include "ui/svc_tab/svc_rows.h"
#include "ui/themes/palette.h"
#include "ui/widgets/fonts.h"

namespace ui {

using ServicesMessage = platform::Result<std::vector<sys_backend::ServiceInfo>>;

// Reads an environment variable; none when it is unset or not valid UTF-8/Unicode.
using EnvReader = std::function<std::optional<std::string>(const char* name)>;

// What the program's entry hands the application: the platform services it needs, kept behind
// plain values so the application builds natively and tests pass their own.
struct AppShell {
    std::filesystem::path settings_dir;       // where config.json lives (config_dir)
    std::optional<platform::RgbaImage> icon;  // the decoded window icon; none when it did not decode
    monitor::MonitorClock clock = std::chrono::steady_clock::now;
    FontReader read_font = read_font_file;
    EnvReader read_env = platform::read_environment;
    // The save and open dialogs and the writing of the chosen file; shared, so a test keeps
    // its stand-in while the application uses it.
    std::shared_ptr<platform::FileDialogs> dialogs;
};

// The key presses of the current frame, taken from the host at its start.
struct FrameKeys {
    int f5 = 0;
    int escape = 0;
};

class TaskManagerApp final : public platform::GuiApp {
public:
    TaskManagerApp() = default;

    void update(platform::WindowControl& window) override;
    void on_exit() override;
    void on_dpi_changed(float old_scale, float new_scale) override;
    bool prepare_frame() override;
    void on_fonts_uploaded(bool uploaded) override;

    monitor::SystemMonitor monitor;
    std::optional<sys_backend::WindowHandle> selected_window;
    std::optional<platform::TextureId> icon_texture;
    std::optional<OneShotReceiver<ServicesMessage>> services_rx;
    std::optional<OneShotReceiver<sys_backend::NpuStatus>> npu_rx;
    config::AppConfig settings;
    sys_backend::PerfMetrics metrics;
    monitor::MonitorHistory history;
    std::vector<sys_backend::ProcessRow> processes;
    std::vector<sys_backend::AppWindowRow> windows;
    std::vector<sys_backend::ServiceInfo> services;
    std::vector<monitor::NetworkRow> networks;
    std::vector<sys_backend::VolumeRow> volumes;
    std::vector<sys_backend::UserSessionRow> user_sessions;
    std::string user_name;
    std::string app_search;
    std::string process_search;
    std::string service_search;
    std::string new_task_command;
    std::string status_message = "準備完了";
    std::optional<std::string> selected_service;
    std::optional<std::string> selected_disk;
    std::optional<std::uint32_t> selected_pid;
    // Set when the selection was made elsewhere: the Processes view scrolls it into view.
    bool reveal_selected_pid = false;
    std::chrono::steady_clock::time_point last_refresh{};
    ThemePalette palette{};
    ActiveDialog active_dialog = ActiveDialog::None;
    bool dialog_tree = false;
    std::uint32_t dialog_pid = 0;
    // The creation time of dialog_pid's process when the dialog opened (ProcessRow::creation_time):
    // what the confirmation and the affinity dialog act on is that process, not a later one.
    std::uint64_t dialog_creation_time = 0;
    std::uint64_t affinity_allowed = 0;
    std::uint64_t affinity_mask = 0;
    bool services_loading = true;
    bool compact_mode = false;
    bool service_sort_desc = false;
    bool new_task_admin = false;
    ServiceStatusFilter service_status_filter = ServiceStatusFilter::All;
    std::uint8_t startup_choice = 2;  // ServiceStartType position: Manual
    ServiceSortCol service_sort_col = ServiceSortCol::Name;
    // Counted up whenever `processes` or `services` is replaced or edited: what is worked out
    // from the rows (the views' orders, the glyph scan) is kept while the count stays.
    std::uint64_t processes_generation = 0;
    std::uint64_t services_generation = 0;

    // The shell's own state.
    platform::TextureLimits texture_limits;  // the renderer's, which every atlas fits
    // The faces read at start. Every build at a new scale starts from them: an atlas that fell
    // back to the built-in font (no plan fitted the texture at that scale) holds none.
    std::shared_ptr<const FontFaces> font_faces;
    FontSet fonts;
    GlyphDemand glyphs;                        // what the texts drawn so far need beyond the atlas
    std::optional<BuiltAtlas> rescaled_atlas;  // built for a new scale, put in place before the next frame
    AtlasSwap atlases;
    ProcDisplayCache process_order;
    SvcDisplayCache service_order;
    float dpi_scale = 1.0f;
    config::SettingsFile settings_file;              // where `settings` are read from and saved
    std::shared_ptr<platform::FileDialogs> dialogs;  // may be null: no dialog is offered
    monitor::MonitorClock clock = std::chrono::steady_clock::now;
    FrameKeys keys;                          // this frame's presses
    float top_panel_height = 0;              // measured in the previous frame; 0 before the first
    bool tab_focus_placed = false;           // the keyboard focus was put on the active tab
    bool popup_open = false;                 // a popup or menu was open when the previous frame ended
    std::optional<config::Tab> central_tab;  // the view the central panel showed in the previous frame
    float bottom_panel_height = 0;
};

// Builds the application object before the first frame: fonts, settings, theme, window level,
// monitor and first sample, user sessions, history, icon texture, and the first services load.
std::unique_ptr<TaskManagerApp> build_app(platform::WindowControl& window, const AppShell& shell);

// The creator the GUI host calls once, after the window and its OpenGL context exist.
platform::AppCreator app_creator(AppShell shell);

// USERNAME when set and valid, else USER, else "User".
std::string current_user_name(const EnvReader& read_env);

}  // namespace ui
