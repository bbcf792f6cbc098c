// The dialogs: their texts and mask editing as plain functions, and the bodies driven headless,
// their buttons pressed through the toolkit's activation by identity.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "support/fake_backend/fake_control.h"
#include "ui/app.h"
#include "ui/dialogs.h"
#include "ui/frame_hooks.h"
#include "ui/widgets/headless_imgui.h"

#include <imgui_internal.h>

using monitor::Rgba8;
using sys_backend::ProcessRow;

namespace {

using ui::ActiveDialog;
using ui::DialogHandBack;

// Only PID, parent PID and name are set; every other field keeps its default.
ProcessRow row(std::uint32_t pid, std::string name, std::uint32_t parent = 0) {
    ProcessRow r;
    r.pid = pid;
    r.parent_pid = parent;
    r.name = std::move(name);
    return r;
}

TEST(DialogTexts, TitlesNameTheDialogAndItsProcess) {
    const struct {
        ActiveDialog dialog;
        const char* title;
    } cases[] = {
        {ActiveDialog::NewTask, "新しいタスクの作成"},
        {ActiveDialog::ConfirmEnd, "タスク マネージャーの警告"},
        {ActiveDialog::Affinity, "プロセッサの関係 (PID: 4294967295)"},
        {ActiveDialog::ProcessDetails, "プロセス詳細 (PID: 4294967295)"},
        {ActiveDialog::About, "Pellora Task Manager について"},
        {ActiveDialog::None, ""},
    };
    // The largest uint32_t PID must print unsigned; only the Affinity and ProcessDetails titles
    // show the PID, and None has an empty title.
    for (const auto& c : cases) EXPECT_EQ(ui::dialog_title(c.dialog, 4294967295u), c.title);
}

TEST(DialogTexts, KillQuestionNamesTheCurrentRowOrUnknown) {
    std::vector<ProcessRow> rows = {row(10, "a.exe"), row(20, "メモ帳.exe", 10)};
    // Row 20 gets creation time 700, so a target must carry 700, or no time at all, to match it.
    rows[1].creation_time = 700;
    const struct {
        sys_backend::ProcessTarget target;
        bool tree;
        const char* question;
    } cases[] = {
        {{20, 700}, false, "'メモ帳.exe' (PID: 20) を終了しますか？"},
        {{20, 700}, true, "'メモ帳.exe' (PID: 20) とその子プロセスツリーをすべて終了しますか？"},
        {{20}, false, "'メモ帳.exe' (PID: 20) を終了しますか？"},    // no identity: the PID's row
        {{20, 699}, false, "'Unknown' (PID: 20) を終了しますか？"},  // the PID now holds another process
        {{30}, false, "'Unknown' (PID: 30) を終了しますか？"},
        {{0}, true, "'Unknown' (PID: 0) とその子プロセスツリーをすべて終了しますか？"},
    };
    // A target with another creation time for the same PID gets 'Unknown', as does a PID with no
    // row; the tree flag only changes the wording.
    for (const auto& c : cases) EXPECT_EQ(ui::kill_question(rows, c.target, c.tree), c.question);
}

TEST(BrowsedPath, QuotedOnlyWhenItHoldsABlank) {
    const struct {
        const char* chosen;
        const char* command;
    } cases[] = {
        {R"(C:\Windows\notepad.exe)", R"(C:\Windows\notepad.exe)"},
        {R"(C:\Program Files\App\app.exe)", R"("C:\Program Files\App\app.exe")"},
        {"C:\\dir\twith tab\\x.exe", "\"C:\\dir\twith tab\\x.exe\""},
        {R"(D:\ツール\実行.exe)", R"(D:\ツール\実行.exe)"},
        {"", ""},
    };
    // A path is wrapped in double quotes when it holds a space or a tab; non-ASCII paths without
    // blanks and the empty path come back unchanged, so an empty choice never becomes a pair of
    // quotes.
    for (const auto& c : cases) EXPECT_EQ(ui::command_for_browsed_path(c.chosen), c.command);
}

TEST(AffinityMask, SixtyFourBitsEditedOneAtATime) {
    const struct {
        std::uint64_t cores;
        std::size_t boxes;
    } counts[] = {{0, 0}, {6, 6}, {31, 31}, {64, 64}, {65, 64}, {256, 64}};
    // The checkbox count is the core count capped at 64, one box per mask bit.
    for (const auto& c : counts) EXPECT_EQ(ui::affinity_checkbox_count(c.cores), c.boxes) << c.cores;

    // top is bit 63, the highest CPU a 64-bit mask can hold.
    const std::uint64_t top = std::uint64_t{1} << 63;
    const struct {
        std::uint64_t mask;
        std::size_t cpu;
        bool on;
        std::uint64_t result;
    } edits[] = {
        {0, 0, true, 1},
        {0, 31, true, std::uint64_t{1} << 31},
        {0, 40, true, std::uint64_t{1} << 40},
        {0, 63, true, top},
        {~std::uint64_t{0}, 63, false, ~top},
        {~std::uint64_t{0}, 32, false, ~(std::uint64_t{1} << 32)},
        {5, 64, true, 5},  // past the mask: unchanged
        {5, 200, false, 5},
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(e.cpu);
        EXPECT_EQ(ui::with_cpu(e.mask, e.cpu, e.on), e.result);
        // cpu_in_mask must agree with every edit, and reports false for any CPU at 64 or above
        // even when on was requested.
        EXPECT_EQ(ui::cpu_in_mask(e.result, e.cpu), e.on && e.cpu < 64);
    }
}

TEST(ProcessDetailRows, CaptionsAndValuesWithTheirFallbacks) {
    ProcessRow r = row(4242, "svc.exe", 4);
    r.thread_count = 17;
    r.user = "SYSTEM";
    r.priority_label = "高";
    r.mem_bytes = 1536;
    r.virtual_bytes = 3 * 1024 * 1024;
    r.start_time_unix = std::numeric_limits<std::uint64_t>::max();
    // The seven caption/value pairs come in this fixed order; 1536 bytes is 1.5 KB and 3 × 1024 ×
    // 1024 bytes is 3.0 MB, so units step by 1024 with one decimal.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"イメージ名", "svc.exe"},
        {"PID / 親PID / スレッド", "4242 / 4 / 17"},
        {"ユーザー / 優先度", "SYSTEM / 高"},
        {"物理 / 仮想メモリ", "1.5 KB / 3.0 MB"},
        {"起動時刻", "-"},
        {"実行パス", "(保護対象)"},
        {"コマンドライン", "-"},
    };
    // With no path the path row reads "(保護対象)" while an empty command line reads "-", and the
    // maximal start time also falls back to "-".
    EXPECT_EQ(ui::process_detail_rows(r), expected);

    r.exe_path = R"(C:\svc.exe)";
    r.cmd_line = R"(C:\svc.exe -k)";
    const auto rows = ui::process_detail_rows(r);
    // Rows 5 and 6 are the path and the command line; once set, they are shown as given.
    EXPECT_EQ(rows[5].second, R"(C:\svc.exe)");
    EXPECT_EQ(rows[6].second, R"(C:\svc.exe -k)");
}

TEST(ProcessDetailRows, StartTimeInLocalTimeOrADash) {
    // Only the shape is checked, since the clock time depends on the machine's local time zone.
    const std::regex stamp(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2})");
    // 86400 is one day after the epoch, so it converts in any local time zone.
    for (const std::uint64_t t : {std::uint64_t{86400}, std::uint64_t{1700000000}})
        EXPECT_TRUE(std::regex_match(ui::format_start_time(t), stamp)) << ui::format_start_time(t);
    // 2^62 seconds and the largest value both give "-".
    for (const std::uint64_t t : {std::numeric_limits<std::uint64_t>::max(), std::uint64_t{1} << 62})
        EXPECT_EQ(ui::format_start_time(t), "-") << t;
}

// Picks a path or cancels, and counts how often it was asked.
class PickingDialogs final : public platform::FileDialogs {
public:
    // open returns the same preset choice on each call and counts the calls; save always cancels
    // and write_file always reports success.
    explicit PickingDialogs(std::optional<std::string> pick) : pick_(std::move(pick)) {}
    std::optional<std::string> save(std::string_view, const platform::FileTypeFilter&) override { return {}; }
    std::optional<std::string> open() override {
        ++opened;
        return pick_;
    }
    platform::Status write_file(const std::string&, std::string_view) override { return platform::ok(); }
    int opened = 0;

private:
    std::optional<std::string> pick_;
};

// Draws one body per frame in the headless window and presses items by their identity: the
// label path as the body pushes it ({"new_task_buttons", "OK"}).
class DialogBody : public ::testing::Test {
protected:
    DialogBody() {
        // An empty first frame creates "test_window", which id_of looks up.
        imgui.frame([] {});
    }

    DialogHandBack draw(const std::function<void(DialogHandBack&)>& body) {
        // Each draw starts from an empty hand-back, so any field set in the result came from this
        // frame.
        DialogHandBack out;
        imgui.frame([&] { body(out); });
        return out;
    }

    static ImGuiID id_of(std::initializer_list<const char*> path) {
        ImGuiWindow* window = ImGui::FindWindowByName("test_window");
        // IDs are rebuilt as the body pushes them: each part is hashed with ImHashStr seeded by
        // the ID before it, starting from the test window's ID.
        ImGuiID id = window->ID;
        for (const char* part : path) id = ImHashStr(part, 0, id);
        return id;
    }
    static ImGuiID cpu_id(int cpu) {
        const ImGuiID grid = id_of({"affinity_core_grid"});
        // The CPU index goes into the hash as raw int bytes, the way an integer ID is pushed, and
        // the label "CPU n" is hashed beneath it.
        const ImGuiID index = ImHashData(&cpu, sizeof cpu, grid);
        return ImHashStr(("CPU " + std::to_string(cpu)).c_str(), 0, index);
    }

    // Presses the item in the next frame drawn.
    static void press(ImGuiID id) { ImGui::ActivateItemByID(id); }

    // Presses the item and returns the hand-back of the frame that reacted.
    DialogHandBack press_and_draw(ImGuiID id, const std::function<void(DialogHandBack&)>& body) {
        press(id);
        DialogHandBack first = draw(body);
        // A press may show its effect on the frame of activation or the one after, so a second
        // frame is drawn only when the first returned nothing.
        if (first != DialogHandBack{}) return first;
        return draw(body);
    }

    test_ui::HeadlessImGui imgui;
    ui::FontSet fonts;
};

TEST_F(DialogBody, NewTaskButtonsAndQuickCommands) {
    std::string command = "notepad";
    bool admin = true;
    // nullptr means no file dialogs here; the browse test passes a PickingDialogs.
    auto body = [&](DialogHandBack& out) { ui::new_task_dialog(fonts, command, admin, nullptr, out); };
    EXPECT_EQ(draw(body), DialogHandBack{});

    // OK confirms without closing, while Cancel closes without confirming.
    DialogHandBack ok = press_and_draw(id_of({"new_task_buttons", "OK"}), body);
    EXPECT_TRUE(ok.confirm);
    EXPECT_FALSE(ok.close);
    DialogHandBack cancel = press_and_draw(id_of({"new_task_buttons", "キャンセル"}), body);
    EXPECT_TRUE(cancel.close);
    EXPECT_FALSE(cancel.confirm);

    for (const char* quick : {"cmd", "powershell", "explorer", "regedit"}) {
        // A quick command button changes only the command text; the hand-back stays empty.
        EXPECT_EQ(press_and_draw(id_of({"new_task_suggestions", quick}), body), DialogHandBack{});
        // One more frame is drawn before the command is compared.
        draw(body);
        EXPECT_EQ(command, quick);
    }
    EXPECT_TRUE(admin);  // untouched by the buttons
}

// Enter in the command field confirms exactly once, also when it is queued in one frame behind
// the last typed character (the toolkit then hands the key to the field a frame later).
TEST_F(DialogBody, EnterInTheFieldConfirmsExactlyOnce) {
    const struct {
        const char* what;
        const char* typed;  // queued together with the Enter press
        const char* command;
    } cases[] = {
        {"Enter on its own", "", "cmd"},
        {"Enter with the last character", "x", "cmdx"},
        {"Enter with several characters", "漢字", "cmd漢字"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string command = "cmd";
        bool admin = false;
        auto body = [&](DialogHandBack& out) { ui::new_task_dialog(fonts, command, admin, nullptr, out); };
        // Activating the field puts it in edit mode; End then moves the caret so typed text is
        // appended.
        press(id_of({"new_task_input", "##command"}));
        EXPECT_FALSE(draw(body).confirm);
        ImGui::GetIO().AddKeyEvent(ImGuiKey_End, true);
        ImGui::GetIO().AddKeyEvent(ImGuiKey_End, false);
        EXPECT_FALSE(draw(body).confirm);  // focused, the caret at the end
        // The characters and the Enter press are queued into the same frame's input.
        ImGui::GetIO().AddInputCharactersUTF8(c.typed);
        ImGui::GetIO().AddKeyEvent(ImGuiKey_Enter, true);
        ImGui::GetIO().AddKeyEvent(ImGuiKey_Enter, false);
        int confirms = 0;
        // Six frames leave room for an Enter handed on late and would reveal a second confirm.
        for (int frame = 0; frame < 6; ++frame) {
            const DialogHandBack out = draw(body);
            confirms += out.confirm ? 1 : 0;
            EXPECT_FALSE(out.close);
        }
        EXPECT_EQ(confirms, 1);
        // The typed characters, multi-byte ones too, end up appended to the command.
        EXPECT_EQ(command, c.command);
    }
}

// Enter with the field not being edited is not the dialog's: nothing is confirmed.
TEST_F(DialogBody, EnterOutsideTheFieldDoesNotConfirm) {
    std::string command = "cmd";
    bool admin = false;
    auto body = [&](DialogHandBack& out) { ui::new_task_dialog(fonts, command, admin, nullptr, out); };
    draw(body);
    // No item is active when Enter arrives.
    ImGui::GetIO().AddKeyEvent(ImGuiKey_Enter, true);
    ImGui::GetIO().AddKeyEvent(ImGuiKey_Enter, false);
    for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(draw(body), DialogHandBack{});
}

TEST_F(DialogBody, TypingGrowsALongCommandLine) {
    // The command starts over 6000 bytes long, and typing must append to it without losing any of
    // it.
    const std::string long_command = "cmd /c echo " + std::string(6000, 'a');
    std::string command = long_command;
    bool admin = false;
    auto body = [&](DialogHandBack& out) { ui::new_task_dialog(fonts, command, admin, nullptr, out); };
    press(id_of({"new_task_input", "##command"}));
    draw(body);
    ImGui::GetIO().AddKeyEvent(ImGuiKey_End, true);
    draw(body);
    // End is held for one frame and released in the next, then two characters, one of them
    // multi-byte, are typed.
    ImGui::GetIO().AddKeyEvent(ImGuiKey_End, false);
    ImGui::GetIO().AddInputCharactersUTF8("b漢");
    draw(body);
    draw(body);
    EXPECT_EQ(command, long_command + "b漢");
}

TEST_F(DialogBody, BrowseQuotesAChosenPathWithBlanksAndKeepsTheTextOnCancel) {
    const struct {
        std::optional<std::string> pick;
        const char* command;
    } cases[] = {
        {R"(C:\Program Files\App\app.exe)", R"("C:\Program Files\App\app.exe")"},
        {R"(C:\Tools\app.exe)", R"(C:\Tools\app.exe)"},
        {std::nullopt, "typed"},
    };
    for (const auto& c : cases) {
        // A fresh PickingDialogs per case, so opened counts from zero.
        PickingDialogs files(c.pick);
        std::string command = "typed";
        bool admin = false;
        auto body = [&](DialogHandBack& out) { ui::new_task_dialog(fonts, command, admin, &files, out); };
        // Browse sits in the input row; pressing it asks for a file exactly once and reports
        // nothing through the hand-back.
        EXPECT_EQ(press_and_draw(id_of({"new_task_input", "参照(B)..."}), body), DialogHandBack{});
        draw(body);
        EXPECT_EQ(files.opened, 1);
        // A chosen path with a space is quoted, one without is taken as is, and a cancelled choice
        // keeps the typed text.
        EXPECT_EQ(command, c.command);
    }
}

TEST_F(DialogBody, KillWarningConfirmAlwaysCloses) {
    auto body = [&](DialogHandBack& out) {
        ui::kill_warning(fonts, "'a.exe' (PID: 1) を終了しますか？", Rgba8{200, 0, 0, 255}, out);
    };
    EXPECT_EQ(draw(body), DialogHandBack{});
    DialogHandBack end = press_and_draw(id_of({"kill_confirm_buttons", "プロセスの終了"}), body);
    // The end button sets confirm and close together, unlike New Task's OK.
    EXPECT_TRUE(end.confirm && end.close);
    DialogHandBack cancel = press_and_draw(id_of({"kill_confirm_buttons", "キャンセル"}), body);
    EXPECT_TRUE(cancel.close);
    EXPECT_FALSE(cancel.confirm);
}

TEST_F(DialogBody, AffinityTicksOnlyAllowedCpusAndQuickButtonsSetTheWholeMask) {
    // 40 CPUs, of which 33 and 39 are outside the system mask; bits past the boxes are kept.
    const std::uint64_t allowed =
        (((std::uint64_t{1} << 40) - 1) & ~(std::uint64_t{1} << 33) & ~(std::uint64_t{1} << 39)) |
        (std::uint64_t{1} << 50);
    // Only CPU 0 is ticked at the start.
    std::uint64_t mask = 0b1;
    auto body = [&](DialogHandBack& out) { ui::affinity_dialog(fonts, 40, allowed, mask, out); };
    EXPECT_EQ(draw(body), DialogHandBack{});

    const struct {
        int cpu;
        std::uint64_t after;
    } clicks[] = {
        {35, 0b1 | std::uint64_t{1} << 35}, {0, std::uint64_t{1} << 35},
        {33, std::uint64_t{1} << 35},  // faded: does not react
        {39, std::uint64_t{1} << 35},       {35, 0},
    };
    // Each click toggles one box: 35 on, 0 off, 33 and 39 ignored as outside allowed, then 35 off
    // leaves 0.
    for (const auto& c : clicks) {
        SCOPED_TRACE(c.cpu);
        EXPECT_EQ(press_and_draw(cpu_id(c.cpu), body), DialogHandBack{});
        draw(body);
        EXPECT_EQ(mask, c.after);
    }

    press_and_draw(id_of({"affinity_quick_buttons", "すべて選択"}), body);
    // Select all copies allowed whole, bit 50 included, though only 40 boxes exist.
    EXPECT_EQ(mask, allowed);
    press_and_draw(id_of({"affinity_quick_buttons", "CPU 0 のみ"}), body);
    // CPU 0 only sets the mask to bit 0 alone.
    EXPECT_EQ(mask, 1u);

    DialogHandBack ok = press_and_draw(id_of({"affinity_buttons", "OK"}), body);
    // Unlike New Task, OK here both confirms and closes.
    EXPECT_TRUE(ok.confirm && ok.close);
    DialogHandBack cancel = press_and_draw(id_of({"affinity_buttons", "キャンセル"}), body);
    EXPECT_TRUE(cancel.close);
    EXPECT_FALSE(cancel.confirm);
}

TEST_F(DialogBody, AffinityCpu0OnlyEvenWhenCpu0IsNotAllowed) {
    // CPU 0 is outside 0b110, so its box does not react and the mask stays.
    std::uint64_t mask = 0b110;
    auto body = [&](DialogHandBack& out) { ui::affinity_dialog(fonts, 4, 0b110, mask, out); };
    draw(body);
    press_and_draw(cpu_id(0), body);
    draw(body);
    EXPECT_EQ(mask, 0b110u);
    // The quick button sets bit 0 regardless of the allowed mask.
    press_and_draw(id_of({"affinity_quick_buttons", "CPU 0 のみ"}), body);
    EXPECT_EQ(mask, 1u);
}

TEST_F(DialogBody, DetailsRequestsAndTheGoneProcess) {
    ProcessRow r = row(77, "app.exe");
    r.exe_path = R"(C:\App\app.exe)";
    // shown is optional; empty stands for a process that is gone.
    std::optional<ProcessRow> shown = r;
    auto body = [&](DialogHandBack& out) { ui::process_detail_window(fonts, shown, out); };
    EXPECT_EQ(draw(body), DialogHandBack{});

    DialogHandBack open = press_and_draw(id_of({"process_actions", "ファイルの場所を開く"}), body);
    // Opening the location hands back the path and leaves the window open.
    EXPECT_EQ(open.open_location, std::optional<std::string>(R"(C:\App\app.exe)"));
    EXPECT_FALSE(open.close);
    DialogHandBack track = press_and_draw(id_of({"process_actions", "PerfMon で追跡"}), body);
    // Tracking hands back PID 77 and the name, and closes the window.
    EXPECT_EQ(track.track, (std::optional<ui::TrackRequest>(ui::TrackRequest{77, "app.exe"})));
    EXPECT_TRUE(track.close);
    // This Close button is nested inside "process_actions" and its own "detail_close_button"
    // scope.
    DialogHandBack close = press_and_draw(id_of({"process_actions", "detail_close_button", "閉じる"}), body);
    EXPECT_TRUE(close.close);
    EXPECT_FALSE(close.track || close.open_location);

    // Without a path there is no open-location button to press.
    shown->exe_path.clear();
    draw(body);
    EXPECT_EQ(press_and_draw(id_of({"process_actions", "ファイルの場所を開く"}), body), DialogHandBack{});

    shown.reset();
    draw(body);
    // For a gone process a lone Close button sits directly in the window and still closes.
    DialogHandBack gone = press_and_draw(id_of({"閉じる"}), body);
    EXPECT_TRUE(gone.close);
}

// The rows read [OK] [キャンセル] and [プロセスの終了] [キャンセル] from the left, as on Windows:
// the button at the right edge cancels, the one left of it confirms, each clicked with the mouse.
TEST_F(DialogBody, CancelStandsAtTheRightEdgeAndConfirmToItsLeft) {
    std::string command = "cmd";
    bool admin = false;
    std::uint64_t mask = 1;
    const struct {
        const char* row;
        std::function<void(DialogHandBack&)> body;
    } dialogs[] = {
        {"new_task_buttons", [&](DialogHandBack& out) { ui::new_task_dialog(fonts, command, admin, nullptr, out); }},
        {"kill_confirm_buttons",
         [&](DialogHandBack& out) {
             ui::kill_warning(fonts, "q", Rgba8{255, 0, 0, 255}, out);
         }},
        {"affinity_buttons", [&](DialogHandBack& out) { ui::affinity_dialog(fonts, 4, 0xF, mask, out); }},
    };
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.row);
        // The row is drawn from the left, so its last item is the one at the right edge.
        float right = 0;
        ImRect last;
        ImGuiID last_id = 0;
        imgui.frame([&] {
            DialogHandBack out;
            // The content's right edge is taken before the body draws, from the cursor and the
            // space left.
            right = ImGui::GetCursorScreenPos().x + ImGui::GetContentRegionAvail().x;
            d.body(out);
            // The item rectangle and ID read after the body are those of its last item.
            last = ImRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
            last_id = ImGui::GetItemID();
        });
        EXPECT_EQ(last_id, id_of({d.row, "キャンセル"}));
        // Within one pixel, the Cancel button ends at that right edge.
        EXPECT_NEAR(last.Max.x, right, 1.0f);

        // A click spans several frames, so confirm and close are OR-ed over all of them.
        const auto click = [&](ImVec2 at) {
            DialogHandBack seen;
            imgui.click(at, [&] {
                const DialogHandBack out = draw(d.body);
                seen.confirm |= out.confirm;
                seen.close |= out.close;
            });
            return seen;
        };
        const float y = last.GetCenter().y;
        const DialogHandBack rightmost = click(ImVec2(last.Max.x - 4, y));
        EXPECT_TRUE(rightmost.close);
        EXPECT_FALSE(rightmost.confirm);
        // Stepping left past the item spacing and 4 more points lands on the button just left of
        // Cancel.
        const DialogHandBack left_of_it = click(ImVec2(last.Min.x - ImGui::GetStyle().ItemSpacing.x - 4, y));
        EXPECT_TRUE(left_of_it.confirm);
    }
}

TEST_F(DialogBody, AboutOkCloses) {
    for (const std::optional<platform::TextureId> icon :
         {std::optional<platform::TextureId>(), std::optional<platform::TextureId>(7)}) {
        auto body = [&](DialogHandBack& out) { ui::about_dialog(fonts, icon, out); };
        EXPECT_EQ(draw(body), DialogHandBack{});
        // Whether or not an icon texture is given, OK closes.
        EXPECT_TRUE(press_and_draw(id_of({"about_ok_button", "OK"}), body).close);
    }
}

}  // namespace

namespace {

// The open dialog as draw_active_dialog places it: centred on the program's window, at least as
// wide as its body asks, with the right-most button ending at the content's right edge.
TEST(ActiveDialogWindow, CentredAndAtLeastTheMinimumWidth) {
    test_ui::HeadlessImGui imgui;
    ui::TaskManagerApp app;
    app.processes = {row(9, "x.exe")};
    // dialog_pid 9 matches the one row, so every dialog has a process to show.
    app.dialog_pid = 9;
    app.affinity_allowed = 0xF;
    // Four logical cores with allowed mask 0xF give the affinity dialog four usable boxes.
    app.monitor.hardware.logical_cores = 4;
    const struct {
        ActiveDialog dialog;
        float min_width;
    } cases[] = {{ActiveDialog::NewTask, 400},
                 {ActiveDialog::ConfirmEnd, 360},
                 {ActiveDialog::Affinity, 0},
                 {ActiveDialog::ProcessDetails, 440},
                 {ActiveDialog::About, 400}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.dialog));
        app.active_dialog = c.dialog;
        for (int i = 0; i < 3; ++i) {  // auto-sizing settles over the first frames
            ImGui::NewFrame();
            ui::draw_active_dialog(app, imgui.context());
            ImGui::Render();
        }
        // ImGui forms the ID from the part from "###" on, so the window is found by its title plus
        // the dialog's enum value.
        const std::string name =
            ui::dialog_title(c.dialog, 9) + "###dialog" + std::to_string(static_cast<int>(c.dialog));
        const ImGuiWindow* window = ImGui::FindWindowByName(name.c_str());
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->Active);
        // The window's centre, its position plus half its size, must land within a pixel of 512,
        // 384.
        EXPECT_NEAR(window->Pos.x + window->Size.x * 0.5f, 512.0f, 1.0f);
        EXPECT_NEAR(window->Pos.y + window->Size.y * 0.5f, 384.0f, 1.0f);
        // Content width is the size less both paddings; half a point absorbs rounding, and
        // Affinity's 0 means no minimum.
        EXPECT_GE(window->Size.x - window->WindowPadding.x * 2 + 0.5f, c.min_width);
        EXPECT_TRUE(window->Flags & ImGuiWindowFlags_NoMove);
        EXPECT_TRUE(window->Flags & ImGuiWindowFlags_NoCollapse);
        // Only the details window may be resized.
        EXPECT_EQ((window->Flags & ImGuiWindowFlags_NoResize) != 0, c.dialog != ActiveDialog::ProcessDetails);
        EXPECT_FALSE(window->HasCloseButton);
    }
}

// Through draw_active_dialog the hand-back reaches the action step: a 64-bit mask edited in the
// dialog is what the system is asked to apply, and the dialog closes.
TEST(ActiveDialogWindow, EditedHighCpuMaskIsAppliedOnOk) {
    fake_control::reset();
    test_ui::HeadlessImGui imgui;
    ui::TaskManagerApp app;
    app.monitor.hardware.logical_cores = 48;
    app.active_dialog = ActiveDialog::Affinity;
    app.dialog_pid = 321;
    // All 48 low bits are allowed, so CPU 40 can be ticked.
    app.affinity_allowed = (std::uint64_t{1} << 48) - 1;
    app.affinity_mask = 1;
    // The 3 matches static_cast<int>(ActiveDialog::Affinity) in the name form the previous test
    // uses.
    const std::string name = ui::dialog_title(ActiveDialog::Affinity, 321) + "###dialog3";
    // Only the part from "###" on forms the window ID, so the title text does not change it.
    const ImGuiID window = ImHashStr(name.c_str());
    const ImGuiID grid = ImHashStr("affinity_core_grid", 0, window);
    auto frame = [&](std::optional<ImGuiID> press) {
        ImGui::NewFrame();
        // The activation comes after NewFrame, so the press lands in this frame.
        if (press) ImGui::ActivateItemByID(*press);
        ui::draw_active_dialog(app, imgui.context());
        ImGui::Render();
    };
    frame(std::nullopt);
    const int cpu = 40;
    // CPU 40 lies above bit 31, so a 32-bit mask anywhere on the way would lose it.
    frame(ImHashStr("CPU 40", 0, ImHashData(&cpu, sizeof cpu, grid)));
    frame(std::nullopt);
    EXPECT_EQ(app.affinity_mask, 1 | std::uint64_t{1} << 40);
    // Ticking a box only edits the mask; the dialog stays open.
    EXPECT_EQ(app.active_dialog, ActiveDialog::Affinity);

    frame(ImHashStr("OK", 0, ImHashStr("affinity_buttons", 0, window)));
    // The extra frame after OK lets the hand-back reach the action step.
    frame(std::nullopt);
    EXPECT_EQ(app.active_dialog, ActiveDialog::None);
    EXPECT_EQ(app.status_message, "PID 321 の CPU アフィニティを更新しました");
    const fake_control::ProcessControlCall applied{fake_control::ProcessControlCall::Op::SetAffinity, 321,
                                                   1 | std::uint64_t{1} << 40};
    // The fake records exactly one call: SetAffinity for PID 321 with bits 0 and 40.
    EXPECT_EQ(fake_control::process_control()->calls, std::vector<fake_control::ProcessControlCall>{applied});
}

}  // namespace
