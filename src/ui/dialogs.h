#pragma once
// The five dialog bodies and the one-frame values their buttons hand back. A body only draws
// and fills its hand-back; draw_active_dialog (frame_hooks.h) then passes the hand-back of the
// open dialog to carry_out_dialog_hand_back, which performs the operations and closes the
// dialog (defined with the other actions in ui/actions.cpp).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <imgui.h>

#include "platform/file_dialogs.h"
#include "platform/gui_host.h"
#include "sys_backend/process_control.h"
#include "sys_backend/records.h"
#include "ui/base/ui_action.h"
#include "ui/themes/palette.h"
#include "ui/widgets/fonts.h"

namespace ui {

// The PerfMon track request of the process details dialog.
struct TrackRequest {
    std::uint32_t pid = 0;
    std::string name;
    friend bool operator==(const TrackRequest&, const TrackRequest&) = default;
};

// What a dialog's buttons asked for in this frame; all false or empty at the start of a frame.
// `close` is the new-task dialog's cancel flag. Which fields a dialog fills:
//   NewTask:        confirm (OK or Enter in the field) | close (キャンセル)
//   ConfirmEnd:     confirm + close (プロセスの終了)     | close alone (キャンセル)
//   Affinity:       confirm + close (OK)                | close alone (キャンセル)
//   ProcessDetails: open_location (stays open)          | track + close | close
//   About:          close
struct DialogHandBack {
    bool confirm = false;
    bool close = false;
    std::optional<std::string> open_location;  // ProcessDetails: the executable's path
    std::optional<TrackRequest> track;         // ProcessDetails: watch this process in PerfMon
    friend bool operator==(const DialogHandBack&, const DialogHandBack&) = default;
};

// ---- Pure parts, shared by the bodies and the frame update ----

// The window title of a dialog; empty for None.
std::string dialog_title(ActiveDialog dialog, std::uint32_t dialog_pid);

// The confirmation question for ending `target` (alone or with its tree), naming the process
// from the current rows, or "Unknown" when it has gone.
std::string kill_question(const std::vector<sys_backend::ProcessRow>& processes, sys_backend::ProcessTarget target,
                          bool tree);

// The current row of `pid`, copied; none when no row has it.
std::optional<sys_backend::ProcessRow> find_process(const std::vector<sys_backend::ProcessRow>& processes,
                                                    std::uint32_t pid);

// The current row of the process `target` names; none when it has gone, also when its PID now
// holds a process created at another time.
std::optional<sys_backend::ProcessRow> find_process(const std::vector<sys_backend::ProcessRow>& processes,
                                                    sys_backend::ProcessTarget target);

// The number of CPU check boxes: the logical CPU count, at most 64 (a mask has 64 bits).
std::size_t affinity_checkbox_count(std::uint64_t logical_cores);

// Bit `cpu` (0..63) of a mask; a CPU past 63 is never set.
bool cpu_in_mask(std::uint64_t mask, std::size_t cpu);

// `mask` with bit `cpu` set or cleared; a CPU past 63 leaves the mask unchanged.
std::uint64_t with_cpu(std::uint64_t mask, std::size_t cpu, bool on);

// The command line for a path chosen with the browse button: in double quotes when it holds a
// blank, so the command-line split keeps the whole path as the program name.
std::string command_for_browsed_path(std::string_view path);

// A start time (seconds since 1970) in local time, "%Y-%m-%d %H:%M:%S"; "-" when the calendar
// cannot represent it.
std::string format_start_time(std::uint64_t start_time_unix);

// The seven caption/value rows of the process details dialog.
std::vector<std::pair<std::string, std::string>> process_detail_rows(const sys_backend::ProcessRow& row);

// ---- The bodies: each draws into the current window and fills `out` ----

// Enter confirms as the command field itself reports it; `files` may be null, and the browse
// button then does nothing.
void new_task_dialog(const FontSet& fonts, std::string& command, bool& admin, platform::FileDialogs* files,
                     DialogHandBack& out);
void kill_warning(const FontSet& fonts, std::string_view question, Rgba warning, DialogHandBack& out);
void affinity_dialog(const FontSet& fonts, std::size_t count, std::uint64_t allowed, std::uint64_t& mask,
                     DialogHandBack& out);
void process_detail_window(const FontSet& fonts, const std::optional<sys_backend::ProcessRow>& row,
                           DialogHandBack& out);
void about_dialog(const FontSet& fonts, std::optional<platform::TextureId> icon, DialogHandBack& out);

// The minimum content width of a dialog's body in points (0: none).
float dialog_min_width(ActiveDialog dialog);

class TaskManagerApp;

// Acts on what the open dialog `dialog` handed back this frame: the operations behind it, the
// status message, and `active_dialog` := None where the dialog closes. Defined in actions.cpp.
void carry_out_dialog_hand_back(TaskManagerApp& app, ImGuiContext& ctx, ActiveDialog dialog, DialogHandBack hand_back);

}  // namespace ui
