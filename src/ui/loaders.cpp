// The loaders run for real; the action step, the dialogs, the menu bar and the views are still
// empty here and are filled in as those parts of the shell arrive.
#include "ui/frame_hooks.h"

#include <system_error>
#include <thread>
#include <utility>

#include "sys_backend/probes.h"
#include "sys_backend/services.h"

namespace ui {

void start_service_load(TaskManagerApp& app) {
    app.services_loading = true;
    auto [tx, rx] = make_one_shot_channel<ServicesMessage>();
    app.services_rx = std::move(rx);
    // Never joined: a load still running at exit ends with the process. A thread the system
    // refuses to start leaves the channel waiting, as a loader that never reports would.
    try {
        std::thread([tx = std::move(tx)]() mutable { tx.send(enum_services()); }).detach();
    } catch (const std::system_error&) {
    }
}

void start_npu_rescan(TaskManagerApp& app) {
    app.status_message = "NPU ハードウェアを再スキャンしています...";
    auto [tx, rx] = make_one_shot_channel<NpuStatus>();
    app.npu_rx = std::move(rx);
    try {
        std::thread([tx = std::move(tx)]() mutable { tx.send(detect_npu()); }).detach();
    } catch (const std::system_error&) {
    }
}

UiAction central_panel(TaskManagerApp& /*app*/) { return UiAction{}; }

}  // namespace ui
