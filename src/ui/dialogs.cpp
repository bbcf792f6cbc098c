#include "ui/dialogs.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <string>

#include <imgui_internal.h>

#include "platform/local_time.h"
#include "ui/app.h"
#include "ui/frame.h"
#include "ui/frame_hooks.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/format.h"
#include "ui/widgets/paint.h"
#include "ui/widgets/spacing.h"
#include "ui/widgets/text_input.h"

using sys_backend::ProcessRow;

namespace ui {

std::string dialog_title(ActiveDialog dialog, std::uint32_t dialog_pid) {
    switch (dialog) {
    case ActiveDialog::NewTask: return "新しいタスクの作成";
    case ActiveDialog::ConfirmEnd: return "タスク マネージャーの警告";
    case ActiveDialog::Affinity: return "プロセッサの関係 (PID: " + std::to_string(dialog_pid) + ")";
    case ActiveDialog::ProcessDetails: return "プロセス詳細 (PID: " + std::to_string(dialog_pid) + ")";
    case ActiveDialog::About: return "Pellora Task Manager について";
    case ActiveDialog::None: break;
    }
    return {};
}

float dialog_min_width(ActiveDialog dialog) {
    switch (dialog) {
    case ActiveDialog::NewTask: return 400;
    case ActiveDialog::ConfirmEnd: return 360;
    case ActiveDialog::ProcessDetails: return 440;
    case ActiveDialog::About: return 400;
    case ActiveDialog::Affinity:
    case ActiveDialog::None: break;
    }
    return 0;
}

std::optional<ProcessRow> find_process(const std::vector<ProcessRow>& processes, std::uint32_t pid) {
    const auto it =
        std::find_if(processes.begin(), processes.end(), [pid](const ProcessRow& r) { return r.pid == pid; });
    if (it == processes.end()) return std::nullopt;
    return *it;
}

std::optional<ProcessRow> find_process(const std::vector<ProcessRow>& processes, sys_backend::ProcessTarget target) {
    std::optional<ProcessRow> row = find_process(processes, target.pid);
    if (row && target.creation_time != 0 && row->creation_time != target.creation_time) return std::nullopt;
    return row;
}

std::string kill_question(const std::vector<ProcessRow>& processes, sys_backend::ProcessTarget target, bool tree) {
    const std::optional<ProcessRow> row = find_process(processes, target);
    const std::string name = row ? row->name : std::string("Unknown");
    const std::string head = "'" + name + "' (PID: " + std::to_string(target.pid) + ") ";
    return head + (tree ? "とその子プロセスツリーをすべて終了しますか？" : "を終了しますか？");
}

std::size_t affinity_checkbox_count(std::uint64_t logical_cores) {
    return static_cast<std::size_t>(std::min<std::uint64_t>(logical_cores, 64));
}

bool cpu_in_mask(std::uint64_t mask, std::size_t cpu) { return cpu < 64 && ((mask >> cpu) & 1u) != 0; }

std::uint64_t with_cpu(std::uint64_t mask, std::size_t cpu, bool on) {
    if (cpu >= 64) return mask;
    const std::uint64_t bit = std::uint64_t{1} << cpu;
    return on ? (mask | bit) : (mask & ~bit);
}

std::string command_for_browsed_path(std::string_view path) {
    const bool blank = path.find_first_of(" \t") != std::string_view::npos;
    if (!blank) return std::string(path);
    std::string quoted;
    quoted.reserve(path.size() + 2);
    quoted.push_back('"');
    quoted.append(path);
    quoted.push_back('"');
    return quoted;
}

std::string format_start_time(std::uint64_t start_time_unix) {
    // The clock's own range: past it the instant has no time point to format.
    using Clock = std::chrono::system_clock;
    const auto limit = std::chrono::duration_cast<std::chrono::seconds>(Clock::duration::max()).count();
    if (start_time_unix > static_cast<std::uint64_t>(limit)) return "-";
    const Clock::time_point when{std::chrono::seconds(static_cast<std::int64_t>(start_time_unix))};
    return platform::format_local_time(when, "%Y-%m-%d %H:%M:%S");
}

std::vector<std::pair<std::string, std::string>> process_detail_rows(const ProcessRow& row) {
    return {
        {"イメージ名", row.name},
        {"PID / 親PID / スレッド",
         std::to_string(row.pid) + " / " + std::to_string(row.parent_pid) + " / " + std::to_string(row.thread_count)},
        {"ユーザー / 優先度", row.user + " / " + row.priority_label},
        {"物理 / 仮想メモリ", format_bytes(row.mem_bytes) + " / " + format_bytes(row.virtual_bytes)},
        {"起動時刻", format_start_time(row.start_time_unix)},
        {"実行パス", row.exe_path.empty() ? std::string("(保護対象)") : row.exe_path},
        {"コマンドライン", row.cmd_line.empty() ? std::string("-") : row.cmd_line},
    };
}

namespace {

// The toolkit's current text colour as the program's premultiplied colour.
Rgba text_colour() {
    const ImVec4 c = ImGui::GetStyleColorVec4(ImGuiCol_Text);
    auto byte = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return Rgba{byte(c.x * c.w), byte(c.y * c.w), byte(c.z * c.w), byte(c.w)};
}

constexpr std::string_view kCloseLabel[] = {"閉じる"};
constexpr std::string_view kOkLabel[] = {"OK"};

// Gives the keyboard focus to the item `label` of the current identity scope and activates it
// in this frame, as Enter on it by keyboard would: a text field drawn next then holds the
// keyboard with all of its text selected, so what is typed from the next frame on replaces it.
// (The toolkit's focus request lands a frame later, drops the characters typed in that frame
// and puts back the caret where the field last had it.) Holding the focus also keeps the item
// in a window's first frame, whose contents are otherwise clipped while it measures them.
void activate_now(const char* label) {
    ImGuiContext& g = *GImGui;
    const ImGuiID id = ImGui::GetID(label);
    ImGui::SetFocusID(id, ImGui::GetCurrentWindow());
    g.NavActivateId = g.NavActivateDownId = g.NavActivatePressedId = id;
    g.NavActivateFlags = ImGuiActivateFlags_PreferInput;
}

// What a dialog's confirm and cancel buttons hand back. The new-task dialog's confirm leaves it
// open: the action step closes it once the command has started.
void hand_back(DialogChoice choice, bool confirm_closes, DialogHandBack& out) {
    if (choice == DialogChoice::Confirm) {
        out.confirm = true;
        out.close = confirm_closes;
    }
    if (choice == DialogChoice::Cancel) out.close = true;
}

}  // namespace

void new_task_dialog(const FontSet& fonts, std::string& command, bool& admin, platform::FileDialogs* files,
                     DialogHandBack& out) {
    ImGui::TextUnformatted("実行するプログラム名、フォルダー、またはコマンドを入力してください:");
    vertical_space(4, fonts);
    ImGui::PushID("new_task_input");
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("開く(O):");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(250 * fonts.dpi_scale);
    // The dialog opens with the kept command selected in the field, as the run boxes of Windows
    // do: typing replaces it, Enter runs it.
    if (ImGui::IsWindowAppearing()) activate_now("##command");
    // The field edits the string itself (growing it as needed), so a long command line is
    // never cut short. Enter is taken from the field in the frame it sees the key, so a press
    // queued behind the last typed character still confirms, and only once.
    if (input_string("##command", command, ImGuiInputTextFlags_EnterReturnsTrue)) out.confirm = true;
    ImGui::SameLine();
    if (ImGui::Button("参照(B)...") && files != nullptr) {
        if (std::optional<std::string> chosen = files->open()) command = command_for_browsed_path(*chosen);
    }
    ImGui::PopID();
    ImGui::Checkbox("管理者特権でこのタスクを作成する", &admin);
    vertical_space(6, fonts);
    ImGui::PushID("new_task_suggestions");
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("クイック:");
    for (const char* quick : {"cmd", "powershell", "explorer", "regedit"}) {
        ImGui::SameLine();
        if (ImGui::Button(quick)) command = quick;
    }
    ImGui::PopID();
    ImGui::Separator();
    hand_back(confirm_cancel_row("new_task_buttons"), false, out);
}

void kill_warning(const FontSet& fonts, std::string_view question, Rgba warning, DialogHandBack& out) {
    strong_label(fonts, kDefaultFontPt, text_colour(), question);
    vertical_space(4, fonts);
    ImGui::TextUnformatted("警告: プロセスを強制終了すると、保存されていないデータは失われる可能性があります。");
    ImGui::Separator();
    hand_back(confirm_cancel_row("kill_confirm_buttons", "プロセスの終了", warning), true, out);
}

void affinity_dialog(const FontSet& fonts, std::size_t count, std::uint64_t allowed, std::uint64_t& mask,
                     DialogHandBack& out) {
    count = std::min<std::size_t>(count, 64);
    ImGui::TextUnformatted("このプロセスを実行する CPU コアを選択してください:");
    vertical_space(6, fonts);
    // A grid of four columns as wide as the widest label ("CPU 63"), laid out by hand so every
    // check box keeps one plain identity.
    ImGui::PushID("affinity_core_grid");
    const ImGuiStyle& style = ImGui::GetStyle();
    const float column =
        ImGui::GetFrameHeight() + style.ItemInnerSpacing.x + ImGui::CalcTextSize("CPU 00").x + style.ItemSpacing.x * 2;
    const float left = ImGui::GetCursorPosX();
    for (std::size_t i = 0; i < count; ++i) {
        if (i % 4 != 0) ImGui::SameLine(left + column * static_cast<float>(i % 4));
        ImGui::PushID(static_cast<int>(i));
        bool ticked = cpu_in_mask(mask, i);
        const bool enabled = cpu_in_mask(allowed, i);
        ImGui::BeginDisabled(!enabled);
        const std::string label = "CPU " + std::to_string(i);
        // The toolkit still activates a faded item that is triggered by identity (keyboard
        // navigation by code), so the allowed mask is checked here too.
        if (ImGui::Checkbox(label.c_str(), &ticked) && enabled) mask = with_cpu(mask, i, ticked);
        ImGui::EndDisabled();
        ImGui::PopID();
    }
    ImGui::PopID();
    vertical_space(4, fonts);
    ImGui::PushID("affinity_quick_buttons");
    if (ImGui::Button("すべて選択")) mask = allowed;
    ImGui::SameLine();
    if (ImGui::Button("CPU 0 のみ")) mask = 1;
    ImGui::PopID();
    ImGui::Separator();
    hand_back(confirm_cancel_row("affinity_buttons"), true, out);
}

void process_detail_window(const FontSet& fonts, const std::optional<ProcessRow>& row, DialogHandBack& out) {
    if (!row) {
        ImGui::TextUnformatted("このプロセスはすでに終了しています。");
        if (ImGui::Button("閉じる")) out.close = true;
        return;
    }
    const Rgba colour = text_colour();
    const FontChoice font = text_font(fonts, FontFamily::Proportional, kDefaultFontPt);
    const float offset = strong_offset(fonts);
    int index = 0;
    for (const auto& [caption, value] : process_detail_rows(*row)) {
        ImGui::PushID(index++);
        const ImVec2 cell(130 * fonts.dpi_scale, 18 * fonts.dpi_scale);
        const ImVec2 top_left = ImGui::GetCursorScreenPos();
        ImGui::Dummy(cell);
        const ImVec2 size = text_size(font, caption);
        draw_strong_text(*ImGui::GetWindowDrawList(), font, offset,
                         ImVec2(top_left.x + (cell.x - size.x - offset) * 0.5f, top_left.y + (cell.y - size.y) * 0.5f),
                         colour, caption);
        ImGui::SameLine();
        ImGui::TextUnformatted(value.data(), value.data() + value.size());
        ImGui::PopID();
    }
    ImGui::Separator();
    ImGui::PushID("process_actions");
    if (!row->exe_path.empty()) {
        if (ImGui::Button("ファイルの場所を開く")) out.open_location = row->exe_path;
        ImGui::SameLine();
    }
    if (ImGui::Button("PerfMon で追跡")) {
        out.track = TrackRequest{row->pid, row->name};
        out.close = true;
    }
    ImGui::SameLine();
    if (right_aligned_buttons("detail_close_button", kCloseLabel)) out.close = true;
    ImGui::PopID();
}

void about_dialog(const FontSet& fonts, std::optional<platform::TextureId> icon, DialogHandBack& out) {
    ImGui::PushID("about_block");
    if (icon) {
        ImGui::Image(reinterpret_cast<ImTextureID>(*icon), ImVec2(64 * fonts.dpi_scale, 64 * fonts.dpi_scale));
        ImGui::SameLine();
    }
    ImGui::BeginGroup();  // about_text
    strong_label(fonts, 16, text_colour(), "Pellora Task Manager v1.0.0");
    ImGui::TextUnformatted("Win9x / NT 4 / 2000 / XP 準拠 + 近代システムモニター");
    ImGui::EndGroup();
    ImGui::PopID();
    ImGui::Separator();
    strong_label(fonts, kDefaultFontPt, text_colour(), "キーボード ショートカット:");
    for (const char* line :
         {"  • F5 : 最新の情報に即座に更新", "  • グラフをダブルクリック : 簡易グラフモード切替",
          "  • Esc : ダイアログまたは簡易グラフモードを閉じる", "  • テーブル見出しクリック : 昇順/降順ソート"})
        ImGui::TextUnformatted(line);
    ImGui::Separator();
    if (right_aligned_buttons("about_ok_button", kOkLabel)) out.close = true;
}

void draw_active_dialog(TaskManagerApp& app, ImGuiContext& ctx) {
    const ActiveDialog dialog = app.active_dialog;
    if (dialog == ActiveDialog::None) return;

    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    const float min_width = dialog_min_width(dialog) * app.dpi_scale;
    if (min_width > 0)
        ImGui::SetNextWindowSizeConstraints(ImVec2(min_width + ImGui::GetStyle().WindowPadding.x * 2, 0),
                                            ImVec2(std::numeric_limits<float>::max(),
                                                   std::numeric_limits<float>::max()));
    ImGuiWindowFlags flags = ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings;
    if (dialog != ActiveDialog::ProcessDetails) flags |= ImGuiWindowFlags_NoResize | ImGuiWindowFlags_AlwaysAutoResize;

    DialogHandBack hand_back;
    // The "###" part keeps one window identity per dialog while the PID in its title changes.
    const std::string title =
        dialog_title(dialog, app.dialog_pid) + "###dialog" + std::to_string(static_cast<int>(dialog));
    if (ImGui::Begin(title.c_str(), nullptr, flags)) {
        switch (dialog) {
        case ActiveDialog::NewTask:
            new_task_dialog(app.fonts, app.new_task_command, app.new_task_admin, app.dialogs.get(), hand_back);
            break;
        case ActiveDialog::ConfirmEnd:
            kill_warning(app.fonts,
                         kill_question(app.processes, {app.dialog_pid, app.dialog_creation_time}, app.dialog_tree),
                         app.palette.p23, hand_back);
            break;
        case ActiveDialog::Affinity:
            affinity_dialog(app.fonts, affinity_checkbox_count(app.monitor.hardware.logical_cores),
                            app.affinity_allowed, app.affinity_mask, hand_back);
            break;
        case ActiveDialog::ProcessDetails:
            process_detail_window(app.fonts, find_process(app.processes, app.dialog_pid), hand_back);
            break;
        case ActiveDialog::About: about_dialog(app.fonts, app.icon_texture, hand_back); break;
        case ActiveDialog::None: break;
        }
    }
    ImGui::End();
    carry_out_dialog_hand_back(app, ctx, dialog, std::move(hand_back));
}

}  // namespace ui
