#pragma once
// The action step: what a view's pending action and a dialog's hand-back do to the system and
// to the application object (carry_out_action in frame_hooks.h, carry_out_dialog_hand_back in
// dialogs.h), and the ending of one process or a process tree.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/result.h"
#include "sys_backend/records.h"
#include "ui/app.h"

namespace ui {

// The two window-manager calls of the Applications view's actions. The shell stays portable,
// so the program's entry installs the Win32 versions; tests install their own.
struct WindowOps {
    // Restores the window and brings it to the foreground; false when the system refused.
    std::function<bool(sys_backend::WindowHandle)> switch_to;
    // Posts WM_CLOSE; the failure's text is the system's message for the error.
    std::function<platform::Status(sys_backend::WindowHandle)> post_close;
};

// Replaces the window operations; an unset member fails.
void set_window_ops(WindowOps ops);

// The PID the action step treats as this task manager's own; by default the running process's.
void set_own_pid_for_actions(std::uint32_t pid);

// Ends `pid`, or `pid` and its descendants among `processes`, deepest first, and reports the
// count (or, when nothing ended, the last failure) in the status line; refreshes after any
// success. Each target is named with the creation time of its row in `processes`, so a PID that
// has passed to another process since that sample ends nothing. This task manager is never ended.
void end_process(TaskManagerApp& app, std::uint32_t pid, bool whole_tree);

}  // namespace ui
