// The central area: the active tab's view, with what the application object hands it.
#include "ui/frame_hooks.h"
#include "ui/apps_tab/applications_tab.h"
#include "ui/net_tab/net_tab.h"
#include "ui/perf_tab/performance_tab.h"
#include "ui/perfmon_tab/perfmon_tab.h"
#include "ui/proc_tab/processes_tab.h"
#include "ui/svc_tab/services_tab.h"
#include "ui/system_tab/system_tab.h"

using config::Tab;

namespace ui {

// Draws only the active tab's view and returns that view's action. just_chosen goes to the
// Performance and System Info views only.
UiAction central_panel(TaskManagerApp& app, bool just_chosen) {
    switch (app.settings.active_tab) {
    case Tab::Processes: {
        // The Processes view is told to hide NPU data whenever the hardware reports no NPU
        // available.
        const bool npu_hidden = !app.monitor.hardware.npu.available();
        return draw_processes_tab(app.processes, app.processes_generation, app.process_order, app.selected_pid,
                                  app.process_search, app.settings.proc_tree_mode, app.settings.sys_scope,
                                  app.settings.proc_sort_col, app.settings.proc_sort_dir, npu_hidden, app.user_name,
                                  app.palette, app.fonts, &app.reveal_selected_pid);
    }
    case Tab::Services:
        return draw_services_tab(app.services, app.services_generation, app.service_order, app.selected_service,
                                 app.service_search, app.service_status_filter, app.service_sort_col,
                                 app.service_sort_desc, app.startup_choice, app.services_loading, app.palette,
                                 app.fonts);
    case Tab::Performance:
        return draw_performance_tab(app.metrics, app.history, app.monitor.hardware, app.settings.cpu_layout,
                                    app.settings.kernel_overlay, app.compact_mode, app.selected_disk, app.palette,
                                    app.fonts, just_chosen);
    case Tab::PerfMonitor: return draw_perfmon_tab(app.history, app.palette, app.fonts);
    // The Networking view returns nothing, so this tab never yields an action.
    case Tab::Networking: draw_networking_tab(app.history, app.networks, app.palette, app.fonts); return UiAction{};
    case Tab::SystemInfo:
        return draw_system_tab(app.monitor.hardware, app.metrics, app.user_sessions, app.volumes, app.palette,
                               app.fonts, just_chosen);
    case Tab::Applications:
    default:  // a value outside the enumeration shows the first view
        return draw_applications_tab(app.windows, app.selected_window, app.app_search, app.palette, app.fonts);
    }
}

}  // namespace ui
