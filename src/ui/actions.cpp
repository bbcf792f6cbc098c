/*
 * Carries out what the views and dialogs ask for, on the system backends and on the application
 * object. carry_out_action dispatches one UiAction by its tag, and carry_out_dialog_hand_back
 * handles what an open dialog returns. Dialogs that act on a process record its PID and sampled
 * creation time when they open, and their hand-back acts through that pair, so a PID reused by a
 * later process is left alone. The window operations and this program's own PID live in
 * function-local statics that the two setters replace. Results go to app.status_message, and
 * successful changes are followed by refresh_now or start_service_load.
 */
#include "ui/actions.h"

#include <chrono>
#include <iterator>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "config/config.h"
#include "monitor/perfmon.h"
#include "platform/file_dialogs.h"
#include "platform/local_time.h"
#include "platform/this_process.h"
#include "sys_backend/launch.h"
#include "sys_backend/process_control.h"
#include "sys_backend/services.h"
#include "ui/base/labels.h"
#include "ui/dialogs.h"
#include "ui/frame.h"
#include "ui/frame_hooks.h"
#include "ui/proc_tab/proc_rows.h"
#include "ui/proc_tab/process_tree.h"

using config::ConfirmMode;
using config::Tab;
using monitor::export_csv;
using monitor::reset_counter_stats;
using monitor::set_logging;
using monitor::watch_process;
using sys_backend::AffinityMasks;
using sys_backend::PriorityClass;
using sys_backend::ProcessRow;
using sys_backend::ProcessTarget;
using sys_backend::ServiceOp;
using sys_backend::ServiceStartType;
using sys_backend::control_service;
using sys_backend::get_process_affinity;
using sys_backend::open_file_location;
using sys_backend::process_gone_text;
using sys_backend::run_new_task;
using sys_backend::set_process_affinity;
using sys_backend::set_process_priority;
using sys_backend::set_service_start_type;
using sys_backend::terminate_process;

namespace ui {

namespace {

// Built empty on first use, so until set_window_ops runs both members are unset; each action
// checks its member and reports a failure rather than calling an empty function.
WindowOps& window_ops() {
    static WindowOps ops;
    return ops;
}

// Initialised from platform::current_pid on first use; set_own_pid_for_actions overwrites it
// through this reference.
std::uint32_t& own_pid() {
    static std::uint32_t pid = platform::current_pid();
    return pid;
}

std::string pid_text(std::uint32_t pid) { return std::to_string(pid); }

// Only a failure writes the status line; a success keeps the message already there.
void report(TaskManagerApp& app, const platform::Status& status) {
    if (!status) app.status_message = status.error();
}

// The processes `pids` name in the sample `processes`, each by the first row with its PID.
std::vector<ProcessTarget> sampled_targets(const std::vector<ProcessRow>& processes,
                                           const std::vector<std::uint32_t>& pids) {
    // try_emplace keeps the first row for a repeated PID: rows (7, t1) then (7, t2) map 7 to t1.
    std::unordered_map<std::uint32_t, std::uint64_t> created;
    for (const ProcessRow& row : processes) created.try_emplace(row.pid, row.creation_time);
    std::vector<ProcessTarget> targets;
    targets.reserve(pids.size());
    for (const std::uint32_t pid : pids) {
        const auto it = created.find(pid);
        // A PID with no row gets creation time 0. Targets keep the order of `pids`, so the order
        // collect_end_targets chose is the order of termination.
        targets.push_back({pid, it == created.end() ? 0 : it->second});
    }
    return targets;
}

// The process `pid` names in the sample `processes`: creation time 0 when no row has it.
ProcessTarget sampled_target(const std::vector<ProcessRow>& processes, std::uint32_t pid) {
    // The one-element list guarantees front() has an element.
    return sampled_targets(processes, {pid}).front();
}

// The dialog is about the process that was sampled when it opened.
void open_process_dialog(TaskManagerApp& app, ActiveDialog dialog, std::uint32_t pid) {
    app.active_dialog = dialog;
    app.dialog_pid = pid;
    // Taken from the sample current at opening, so later samples cannot change which process the
    // dialog means.
    app.dialog_creation_time = sampled_target(app.processes, pid).creation_time;
}

void set_priority(TaskManagerApp& app, std::uint32_t pid, PriorityClass asked) {
    // The result is the class actually applied; when it differs from `asked`, the message names
    // both.
    const platform::Result<PriorityClass> set =
        set_process_priority(sampled_target(app.processes, pid), asked);
    if (!set) {
        app.status_message = set.error();
        return;
    }
    const auto label = [](PriorityClass priority) { return priority_label_of(static_cast<std::uint8_t>(priority)); };
    app.status_message = "PID " + pid_text(pid) + " の優先度を " + label(*set) + " に変更しました";
    if (*set != asked) app.status_message += " (" + label(asked) + " は設定できませんでした)";
    refresh_now(app);
}

// A confirmation may stay open over many samples: once its process has left the list, or its
// PID holds another process, nothing is ended.
void end_confirmed(TaskManagerApp& app) {
    // The match needs both the PID and the creation time recorded when the dialog opened, so a PID
    // now held by another process counts as gone.
    if (!find_process(app.processes, ProcessTarget{app.dialog_pid, app.dialog_creation_time})) {
        app.status_message = process_gone_text(app.dialog_pid);
        return;
    }
    // Targets are collected again from the current sample, with dialog_tree choosing whether
    // descendants are included.
    end_process(app, app.dialog_pid, app.dialog_tree);
}

void export_perfmon_csv(TaskManagerApp& app) {
    // Without a dialog provider the export does nothing and says nothing.
    if (!app.dialogs) return;
    // The default file name carries the local date and time to the second, so two exports made in
    // different seconds get different names.
    const std::string name =
        "Pellora_PerfMon_" + platform::format_local_time(std::chrono::system_clock::now(), "%Y%m%d_%H%M%S") + ".csv";
    const std::optional<std::string> path = app.dialogs->save(name, platform::FileTypeFilter{"CSV", "csv"});
    // A cancelled dialog gives no path and leaves the status line unchanged.
    if (!path) return;
    const platform::Status written = export_csv(app.history, *path);
    app.status_message = written ? "CSV を保存しました: " + *path : written.error();
}

}  // namespace

void set_window_ops(WindowOps ops) { window_ops() = std::move(ops); }

void set_own_pid_for_actions(std::uint32_t pid) { own_pid() = pid; }

void end_process(TaskManagerApp& app, std::uint32_t pid, bool whole_tree) {
    // collect_end_targets leaves this program's PID out and reports that through skipped_self.
    const EndTargets targets = collect_end_targets(app.processes, pid, whole_tree, own_pid());
    std::size_t ended = 0;
    std::optional<std::string> last_error;
    // Each termination is tried even after a failure; only the last failure's text is kept.
    for (const ProcessTarget& target : sampled_targets(app.processes, targets.pids)) {
        const platform::Status status = terminate_process(target);
        if (status) {
            ++ended;
        } else {
            last_error = status.error();
        }
    }
    // When at least one process ended, the count is reported and the failures are dropped. With no
    // targets and no failure, the count reads 0, as when only this program was named.
    if (ended == 0 && last_error) {
        app.status_message = *last_error;
        return;
    }
    app.status_message = std::to_string(ended) + " 件のプロセスを終了しました";
    if (targets.skipped_self) app.status_message += " (このタスク マネージャー自身は終了していません)";
    // Nothing changed when nothing ended, so no refresh is needed.
    if (ended > 0) refresh_now(app);
}

void carry_out_action(TaskManagerApp& app, platform::WindowControl& window, UiAction action) {
    switch (action.tag) {
    case UiActionTag::SwitchTo: {
        const WindowOps& ops = window_ops();
        // An unset switch_to counts as a refusal without being called.
        const bool switched = ops.switch_to && ops.switch_to(action.hwnd);
        app.status_message = switched ? "ウィンドウ (PID " + pid_text(action.pid) + ") に切り替えました"
                                      : "ウィンドウの前面切替に失敗しました";
        break;
    }
    case UiActionTag::EndTask: {
        const WindowOps& ops = window_ops();
        const platform::Status posted =
            ops.post_close ? ops.post_close(action.hwnd) : platform::fail("window operations unavailable");
        app.status_message = posted ? "PID " + pid_text(action.pid) + " へ終了要求を送信しました"
                                    : "終了メッセージ送信失敗: " + posted.error();
        // Refreshes whether or not the close message was posted.
        refresh_now(app);
        break;
    }
    case UiActionTag::GoToProcess:
        app.selected_pid = action.pid;
        app.reveal_selected_pid = true;
        app.settings.active_tab = Tab::Processes;
        // The row must be in the list to be seen: the search goes, and so does the own-user scope
        // where it hides the row (saved with the next save, as a click on its button is).
        app.process_search.clear();
        // scope_showing picks a scope in which the row for this PID is visible to this user.
        app.settings.sys_scope = scope_showing(app.processes, action.pid, app.settings.sys_scope, app.user_name);
        app.status_message = "PID " + pid_text(action.pid) + " を選択しました";
        break;
    case UiActionTag::NewTask: app.active_dialog = ActiveDialog::NewTask; break;
    case UiActionTag::EndProcess:
        // In Prompt mode nothing ends yet: the dialog records the process and the tree choice, and
        // end_confirmed does the ending on confirmation.
        if (app.settings.confirm_mode == ConfirmMode::Prompt) {
            open_process_dialog(app, ActiveDialog::ConfirmEnd, action.pid);
            app.dialog_tree = action.arg != 0;
        } else {
            end_process(app, action.pid, action.arg != 0);
        }
        break;
    case UiActionTag::SetPriority:
        // An out-of-range argument is dropped before the cast, with no message.
        if (action.arg > static_cast<std::uint8_t>(PriorityClass::Realtime)) break;  // no such class
        set_priority(app, action.pid, static_cast<PriorityClass>(action.arg));
        break;
    case UiActionTag::OpenAffinity: {
        // The masks are read before the dialog opens, so on failure the dialog stays closed and
        // only the error shows.
        const platform::Result<AffinityMasks> masks = get_process_affinity(action.pid);
        if (!masks) {
            app.status_message = masks.error();
            break;
        }
        open_process_dialog(app, ActiveDialog::Affinity, action.pid);
        app.affinity_allowed = masks->system_mask;
        app.affinity_mask = masks->process_mask;
        break;
    }
    case UiActionTag::ShowProperties:
        // Unlike open_process_dialog, no creation time is recorded here.
        app.active_dialog = ActiveDialog::ProcessDetails;
        app.dialog_pid = action.pid;
        break;
    case UiActionTag::OpenFileLocation: report(app, open_file_location(action.text)); break;
    case UiActionTag::TrackInPerfMon:
        watch_process(app.history, action.pid, action.text);
        app.settings.watched_pid = action.pid;
        app.settings.active_tab = Tab::PerfMonitor;
        // Saved at once because watched_pid and the tab have changed.
        app.settings_file.save(app.settings);
        app.status_message = "PerfMon で " + action.text + " (PID " + pid_text(action.pid) + ") の追跡を開始しました";
        break;
    case UiActionTag::ReloadServices:
        // The message shows only when a load was actually started.
        if (start_service_load(app)) app.status_message = "サービス一覧を再取得しています...";
        break;
    case UiActionTag::ServiceControl: {
        if (action.arg > static_cast<std::uint8_t>(ServiceOp::Restart)) break;  // no such operation
        const platform::Status status = control_service(action.text, static_cast<ServiceOp>(action.arg));
        if (!status) {
            app.status_message = status.error();
            break;
        }
        app.status_message = "サービス '" + action.text + "' を操作しました";
        // Reloads the list so the new state appears; whether the load started is not checked.
        start_service_load(app);
        break;
    }
    case UiActionTag::SetServiceStartup: {
        if (action.arg > static_cast<std::uint8_t>(ServiceStartType::Unknown)) break;  // no such type
        const platform::Status status = set_service_start_type(action.text, static_cast<ServiceStartType>(action.arg));
        if (!status) {
            app.status_message = status.error();
            break;
        }
        app.status_message =
            "'" + action.text + "' のスタートアップを「" + start_type_label_of(action.arg) + "」に変更しました";
        start_service_load(app);
        break;
    }
    case UiActionTag::SetCompactMode: app.compact_mode = action.arg != 0; break;
    case UiActionTag::SetPerfMonLogging:
        set_logging(app.history, action.arg != 0);
        app.status_message = action.arg != 0 ? "PerfMon ログ記録を開始しました" : "PerfMon ログ記録を停止しました";
        break;
    case UiActionTag::ExportPerfMonCsv: export_perfmon_csv(app); break;
    case UiActionTag::ResetPerfMonStats:
        reset_counter_stats(app.history);
        app.status_message = "PerfMon の最小/平均/最大統計をリセットしました";
        break;
    case UiActionTag::RescanNpu:
        start_npu_rescan(app);
        window.request_repaint_after(0.0);  // show the rescan message now, not a quarter second later
        break;
    case UiActionTag::None: break;
    }
}

void carry_out_dialog_hand_back(TaskManagerApp& app, ImGuiContext& /*ctx*/, ActiveDialog dialog,
                                DialogHandBack hand_back) {
    switch (dialog) {
    case ActiveDialog::NewTask:
        if (hand_back.confirm) {
            // On success the dialog closes even without a close flag; on failure it stays open
            // with the error shown.
            const platform::Status started = run_new_task(app.new_task_command, app.new_task_admin);
            if (started) {
                app.status_message = "起動しました: " + app.new_task_command;
                app.active_dialog = ActiveDialog::None;
            } else {
                app.status_message = started.error();
            }
        }
        if (hand_back.close) app.active_dialog = ActiveDialog::None;
        break;
    case ActiveDialog::ConfirmEnd:
        if (hand_back.confirm) end_confirmed(app);
        if (hand_back.close) app.active_dialog = ActiveDialog::None;
        break;
    case ActiveDialog::Affinity:
        if (hand_back.confirm) {
            const platform::Status set =
                set_process_affinity({app.dialog_pid, app.dialog_creation_time}, app.affinity_mask);
            app.status_message =
                set ? "PID " + pid_text(app.dialog_pid) + " の CPU アフィニティを更新しました" : set.error();
        }
        if (hand_back.close) app.active_dialog = ActiveDialog::None;
        break;
    case ActiveDialog::ProcessDetails:
        // A failed open is not reported: the details dialog stays the user's focus.
        if (hand_back.open_location) (void)open_file_location(*hand_back.open_location);
        if (hand_back.track) {
            watch_process(app.history, hand_back.track->pid, hand_back.track->name);
            app.settings.active_tab = Tab::PerfMonitor;
        }
        if (hand_back.close) app.active_dialog = ActiveDialog::None;
        break;
    case ActiveDialog::About:
        if (hand_back.close) app.active_dialog = ActiveDialog::None;
        break;
    case ActiveDialog::None: break;
    }
}

}  // namespace ui
