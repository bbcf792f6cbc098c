// The action step and the dialogs' hand-backs, on a headless application with the fake back end.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "ui/app_test_support.h"
#include "support/fake_backend/fake_control.h"
#include "support/fake_backend/fake_probes.h"
#include "support/fake_backend/fake_sample.h"
#include "support/fake_backend/fake_sessions.h"
#include "support/fake_backend/fake_windows.h"
#include "ui/actions.h"
#include "ui/app.h"
#include "ui/dialogs.h"
#include "ui/frame_hooks.h"
#include "ui/widgets/headless_imgui.h"

using config::ConfirmMode;
using config::Tab;
using sys_backend::ProcessRow;
using sys_backend::WindowHandle;

namespace {

using Call = fake_control::ProcessControlCall;
using Tag = ui::UiActionTag;
// The application's own PID is handed to set_own_pid_for_actions in SetUp, so the end-process
// cases can check that no termination ever targets it.
constexpr std::uint32_t kOwnPid = 4242;

// The name is generated as "p" plus the PID. creation_time defaults to 0; the PID-reuse test sets
// it so that one process can be told apart from a later one holding the same PID.
ProcessRow row(std::uint32_t pid, std::uint32_t parent, std::uint64_t creation_time = 0) {
    ProcessRow r;
    r.pid = pid;
    r.parent_pid = parent;
    r.name = "p" + std::to_string(pid);
    r.creation_time = creation_time;
    return r;
}

// Builds a UiAction where pid, arg and text default to zero or empty, so each case sets only what
// its tag reads. For example, act(Tag::SetPriority, 9, 5) carries the priority class in arg and
// act(Tag::ServiceControl, 0, 2, "Spooler") carries the service name in text.
ui::UiAction act(Tag tag, std::uint32_t pid = 0, std::uint8_t arg = 0, std::string text = {}) {
    ui::UiAction a;
    a.tag = tag;
    a.pid = pid;
    a.arg = arg;
    a.text = std::move(text);
    return a;
}

// Each test gets a freshly reset fake back end, no window operations, a settings folder named
// after the test, and an application built in a headless context that has already run one frame.
class Actions : public ::testing::Test {
protected:
    void SetUp() override {
        reset_fake_backend();
        // The own PID is registered before build_app, so every action the test runs already knows
        // which process to spare.
        ui::set_own_pid_for_actions(kOwnPid);
        // Clears any switch/close callbacks a previous test installed (WindowActions installs
        // some); TearDown clears them again.
        ui::set_window_ops({});
        // The folder is named after the running test, so tests never share a config.json.
        // remove_all first drops anything left over from an earlier run.
        dir = std::filesystem::temp_directory_path() /
              ("pellora_actions_test_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        ui::AppShell shell;
        shell.settings_dir = dir;
        // No font bytes and no environment variables are supplied, so building the application
        // reads nothing from the machine.
        shell.read_font = [](const std::string&) { return std::optional<std::vector<unsigned char>>{}; };
        shell.read_env = [](const char*) { return std::optional<std::string>{}; };
        // build_app is given a toolkit context that has already completed a frame.
        imgui.frame([] {});
        app = ui::build_app(window, shell);
        // "before" is a marker: cases that expect it back prove the action wrote no status text.
        app->status_message = "before";
        // build_app takes a sample of its own; recording the count here makes refreshes() count
        // only the samples the test itself caused.
        samples_at_start = fake_sample::calls().sample;
    }
    void TearDown() override {
        app.reset();
        ui::set_window_ops({});
        std::filesystem::remove_all(dir);
    }

    // The window is passed along, so actions that ask for a repaint (RescanNpu) show up in
    // window.repaints.
    void run(ui::UiAction a) { ui::carry_out_action(*app, window, std::move(a)); }
    void hand_back(ui::ActiveDialog d, ui::DialogHandBack h) {
        ui::carry_out_dialog_hand_back(*app, imgui.context(), d, std::move(h));
    }
    // Counts fake sample calls since SetUp; the tests use this count as the number of refreshes an
    // action caused.
    int refreshes() const { return fake_sample::calls().sample - samples_at_start; }
    // Keeps only the Terminate calls, in the order they were made. For example, ending the tree of
    // 10 with child 11 yields {11, 10}.
    std::vector<std::uint32_t> terminated() const {
        std::vector<std::uint32_t> pids;
        for (const Call& c : fake_control::process_control()->calls)
            if (c.op == Call::Op::Terminate) pids.push_back(c.pid);
        return pids;
    }

    test_ui::HeadlessImGui imgui;
    FakeWindow window;
    std::filesystem::path dir;
    std::unique_ptr<ui::TaskManagerApp> app;
    int samples_at_start = 0;
};

// Each case resets the status to "before", runs the action, and compares the status text and the
// number of refreshes it caused. Among these cases only SetPriority refreshes, once each.
TEST_F(Actions, SuccessStatusTexts) {
    struct Case {
        ui::UiAction action;
        std::string status;
        int refreshes;
    };
    const Case cases[] = {
        {act(Tag::GoToProcess, 77), "PID 77 を選択しました", 0},
        {act(Tag::SetPriority, 9, 5), "PID 9 の優先度を リアルタイム に変更しました", 1},
        {act(Tag::SetPriority, 9, 0), "PID 9 の優先度を 低 (Idle) に変更しました", 1},
        {act(Tag::ServiceControl, 0, 2, "Spooler"), "サービス 'Spooler' を操作しました", 0},
        {act(Tag::SetServiceStartup, 0, 1, "Spooler"), "'Spooler' のスタートアップを「自動 (遅延開始)」に変更しました",
         0},
        {act(Tag::ReloadServices), "サービス一覧を再取得しています...", 0},
        {act(Tag::SetPerfMonLogging, 0, 1), "PerfMon ログ記録を開始しました", 0},
        {act(Tag::SetPerfMonLogging, 0, 0), "PerfMon ログ記録を停止しました", 0},
        {act(Tag::ResetPerfMonStats), "PerfMon の最小/平均/最大統計をリセットしました", 0},
        {act(Tag::RescanNpu), "NPU ハードウェアを再スキャンしています...", 0},
        {act(Tag::TrackInPerfMon, 12, 0, "calc.exe"), "PerfMon で calc.exe (PID 12) の追跡を開始しました", 0},
        // Silent on success.
        {act(Tag::OpenFileLocation, 0, 0, "C:\\a.exe"), "before", 0},
        {act(Tag::OpenAffinity, 5), "before", 0},
        {act(Tag::ShowProperties, 5), "before", 0},
        {act(Tag::SetCompactMode, 0, 1), "before", 0},
        {act(Tag::None), "before", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        // refreshes() keeps growing across the loop, so each case measures its own difference.
        const int before = refreshes();
        app->status_message = "before";
        run(c.action);
        EXPECT_EQ(app->status_message, c.status);
        EXPECT_EQ(refreshes() - before, c.refreshes);
    }
}

// RescanNpu asks for a frame after 0 seconds; ResetPerfMonStats asks for none.
TEST_F(Actions, OnlyTheNpuRescanAsksForAFrameAtOnce) {
    window.repaints.clear();
    run(act(Tag::ResetPerfMonStats));
    EXPECT_TRUE(window.repaints.empty());
    run(act(Tag::RescanNpu));
    EXPECT_EQ(window.repaints, std::vector<double>{0.0});
}

// Errors are injected per PID, service name, or launch. Each failing action must show the injected
// text verbatim as the status. After all four, there are no refreshes and no dialog is open, so a
// failed OpenAffinity does not open its dialog.
TEST_F(Actions, FailuresShowTheOperationsTextAndChangeNothingElse) {
    fake_control::process_control()->set_priority_errors[9] = "priority refused";
    fake_control::process_control()->get_affinity_errors[5] = "affinity refused";
    fake_control::services()->control_errors["Spooler"] = "control refused";
    fake_control::launch()->open_file_location_error = "no such file";
    struct Case {
        ui::UiAction action;
        std::string status;
    };
    const Case cases[] = {
        {act(Tag::SetPriority, 9, 4), "priority refused"},
        {act(Tag::OpenAffinity, 5), "affinity refused"},
        {act(Tag::ServiceControl, 0, 0, "Spooler"), "control refused"},
        {act(Tag::OpenFileLocation, 0, 0, "C:\\gone.exe"), "no such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        run(c.action);
        EXPECT_EQ(app->status_message, c.status);
    }
    // Checked once after the loop: across all four failures, the total number of refreshes is
    // zero.
    EXPECT_EQ(refreshes(), 0);
    EXPECT_EQ(app->active_dialog, ui::ActiveDialog::None);
}

// GoToProcess selects PID 77, sets the reveal flag, switches to the Processes tab, and empties the
// search text that was set beforehand.
TEST_F(Actions, GoToProcessSelectsAndClearsTheSearch) {
    app->process_search = "chrome";
    run(act(Tag::GoToProcess, 77));
    EXPECT_EQ(app->selected_pid, 77u);
    EXPECT_TRUE(app->reveal_selected_pid);
    EXPECT_EQ(app->settings.active_tab, Tab::Processes);
    EXPECT_EQ(app->process_search, "");
}

// The process mask and the allowed mask are both copied into the application. The all-ones allowed
// value checks that all 64 bits arrive.
TEST_F(Actions, OpenAffinityCopiesBothMasks) {
    fake_control::process_control()->affinity = {0x3, 0xFFFF'FFFF'FFFF'FFFFull};
    run(act(Tag::OpenAffinity, 5));
    EXPECT_EQ(app->active_dialog, ui::ActiveDialog::Affinity);
    EXPECT_EQ(app->dialog_pid, 5u);
    EXPECT_EQ(app->affinity_mask, 0x3u);
    EXPECT_EQ(app->affinity_allowed, 0xFFFF'FFFF'FFFF'FFFFull);
}

// In Prompt mode, ending with arg 1 opens ConfirmEnd for PID 10 with dialog_tree set, and
// terminates nothing until the hand-back confirms. The confirmation then ends child 11 before root
// 10. In Immediate mode, arg 0 ends only the root at once, with no dialog.
TEST_F(Actions, ConfirmModes) {
    app->processes = {row(10, 1), row(11, 10)};
    app->settings.confirm_mode = ConfirmMode::Prompt;
    run(act(Tag::EndProcess, 10, 1));
    EXPECT_TRUE(terminated().empty());
    EXPECT_EQ(app->active_dialog, ui::ActiveDialog::ConfirmEnd);
    EXPECT_EQ(app->dialog_pid, 10u);
    EXPECT_TRUE(app->dialog_tree);
    hand_back(ui::ActiveDialog::ConfirmEnd, {.confirm = true, .close = true});
    EXPECT_EQ(terminated(), (std::vector<std::uint32_t>{11, 10}));
    EXPECT_EQ(app->status_message, "2 件のプロセスを終了しました");
    EXPECT_EQ(app->active_dialog, ui::ActiveDialog::None);

    // Recorded calls are cleared, so terminated() sees only the Immediate run.
    fake_control::process_control()->calls.clear();
    app->settings.confirm_mode = ConfirmMode::Immediate;
    run(act(Tag::EndProcess, 10, 0));
    EXPECT_EQ(terminated(), std::vector<std::uint32_t>{10});
    EXPECT_EQ(app->active_dialog, ui::ActiveDialog::None);
}

// Calls end_process directly with tree set, on root PID 10 in every case, and checks the status
// text, the refresh count, and that the own PID is never terminated.
TEST_F(Actions, EndProcessReports) {
    struct Case {
        const char* what;
        std::vector<ProcessRow> rows;
        std::vector<std::uint32_t> protected_pids;
        std::string status;
        int refreshes;
    };
    // If the root is missing from the list but its children 11 and 12 are present, the root's
    // refused termination does not stop "2 ended" and one refresh. If every termination fails, the
    // status is the root's error and nothing refreshes. A child holding kOwnPid is skipped and
    // named in the count's note.
    const Case cases[] = {
        {"root already exited", {row(11, 10), row(12, 10)}, {10}, "2 件のプロセスを終了しました", 1},
        {"all protected: the root's text", {row(10, 1), row(11, 10)}, {10, 11}, "denied 10", 0},
        {"own PID spared",
         {row(10, 1), row(kOwnPid, 10)},
         {},
         "1 件のプロセスを終了しました (このタスク マネージャー自身は終了していません)",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the injected errors and recorded calls of the previous case.
        fake_control::reset();
        for (std::uint32_t pid : c.protected_pids)
            fake_control::process_control()->terminate_errors[pid] = "denied " + std::to_string(pid);
        app->processes = c.rows;
        const int before = refreshes();
        ui::end_process(*app, 10, true);
        EXPECT_EQ(app->status_message, c.status);
        EXPECT_EQ(refreshes() - before, c.refreshes);
        for (std::uint32_t pid : terminated()) EXPECT_NE(pid, kOwnPid);
    }
}

// The sample holds PID 10 created at 100 and its child 11 created at 200; between the sample and
// the action (or while a dialog stays open) a PID may come to hold another process.
TEST_F(Actions, ActionsReachOnlyTheSampledProcess) {
    using Op = Call::Op;
    // This is the snapshot each case starts from; Terminate calls must carry these sampled
    // creation times.
    const std::vector<ProcessRow> sample = {row(10, 1, 100), row(11, 10, 200)};
    const std::string gone = "PID 10 は既に終了しています";
    struct Case {
        const char* what;
        // Cases that leave this map empty report no creation times up front. The affinity case
        // sets PID 10's later.
        std::map<std::uint32_t, std::uint64_t> now;  // the creation times of the processes holding PIDs now
        std::function<void()> act;
        std::vector<Call> calls;
        std::string status;
    };
    // The action is captured by value, so the returned lambda still holds it when the case runs.
    // The action runs in Immediate mode, with no dialog in between.
    const auto immediately = [&](ui::UiAction a) {
        return [this, a] {
            app->settings.confirm_mode = ConfirmMode::Immediate;
            run(a);
        };
    };
    // Asked to end PID 10, the list replaced by `later` while the question is open, confirmed.
    const auto confirmed_after = [&](std::vector<ProcessRow> later) {
        // The question opens on the sampled list. app->processes is swapped for `later` while the
        // dialog is open, so the confirmation is judged against the list as it stands when
        // confirmed.
        return [this, later] {
            app->settings.confirm_mode = ConfirmMode::Prompt;
            run(act(Tag::EndProcess, 10));
            app->processes = later;
            hand_back(ui::ActiveDialog::ConfirmEnd, {.confirm = true, .close = true});
        };
    };
    // A PID whose current creation time (900) differs from the sampled one (100) gets no call, and
    // the status is `gone`. In the tree case only the child's PID was reused, so only the root is
    // terminated and the count is 1.
    const Case cases[] = {
        {"end, unchanged",
         {{10, 100}},
         immediately(act(Tag::EndProcess, 10)),
         {{.op = Op::Terminate, .pid = 10, .creation_time = 100}},
         "1 件のプロセスを終了しました"},
        {"end, PID reused", {{10, 900}}, immediately(act(Tag::EndProcess, 10)), {}, gone},
        {"end tree, the child's PID reused",
         {{10, 100}, {11, 900}},
         immediately(act(Tag::EndProcess, 10, 1)),
         {{.op = Op::Terminate, .pid = 10, .creation_time = 100}},
         "1 件のプロセスを終了しました"},
        {"priority, PID reused", {{10, 900}}, immediately(act(Tag::SetPriority, 10, 4)), {}, gone},
        {"affinity, PID reused while the dialog is open",
         {},
         [this] {
             // Opening the dialog reads PID 10's affinity, which is the only call the case
             // expects.
             run(act(Tag::OpenAffinity, 10));
             // While the dialog is open, PID 10 now belongs to a process created at 900. So the
             // confirmed hand-back must issue no SetAffinity and must report `gone`.
             fake_control::process_control()->creation_times[10] = 900;
             hand_back(ui::ActiveDialog::Affinity, {.confirm = true, .close = true});
         },
         {{Op::GetAffinity, 10}},
         gone},
        {"confirmation, unchanged",
         {},
         confirmed_after(sample),
         {{.op = Op::Terminate, .pid = 10, .creation_time = 100}},
         "1 件のプロセスを終了しました"},
        {"confirmation, the process left the list", {}, confirmed_after({row(11, 10, 200)}), {}, gone},
        {"confirmation, the PID sampled again as another process",
         {{10, 900}},
         confirmed_after({row(10, 1, 900), row(11, 10, 200)}),
         {},
         gone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fake_control::reset();
        // Each case sets the current creation times first, then restores the sampled list and
        // closes any dialog, so no case leaks into the next.
        fake_control::process_control()->creation_times = c.now;
        app->processes = sample;
        app->active_dialog = ui::ActiveDialog::None;
        c.act();
        EXPECT_EQ(fake_control::process_control()->calls, c.calls);
        EXPECT_EQ(app->status_message, c.status);
        // Every case, whether refused or carried out, ends with no dialog open.
        EXPECT_EQ(app->active_dialog, ui::ActiveDialog::None);
    }
}

// With no class read back, the message names the requested Realtime (arg 5). When High is read
// back instead, the message names High and adds that Realtime could not be set.
TEST_F(Actions, PriorityMessageNamesTheClassReadBack) {
    const struct {
        std::optional<sys_backend::PriorityClass> read_back;
        const char* status;
    } cases[] = {
        {std::nullopt, "PID 9 の優先度を リアルタイム に変更しました"},
        {sys_backend::PriorityClass::High, "PID 9 の優先度を 高 に変更しました (リアルタイム は設定できませんでした)"},
    };
    for (const auto& c : cases) {
        fake_control::process_control()->priority_read_back = c.read_back;
        run(act(Tag::SetPriority, 9, 5));
        EXPECT_EQ(app->status_message, c.status);
    }
}

// The first callback switches to a window and returns switch_result. The second records each
// handle it is asked to close and fails for handle 2 with an access-denied text that the status
// quotes after its prefix.
TEST_F(Actions, WindowActions) {
    bool switch_result = true;
    std::vector<WindowHandle> closed;
    ui::set_window_ops({[&](WindowHandle) { return switch_result; },
                        [&](WindowHandle h) -> platform::Status {
                            closed.push_back(h);
                            if (h == 2) return platform::fail("アクセスが拒否されました。");
                            return platform::ok();
                        }});
    ui::UiAction a = act(Tag::SwitchTo, 30);
    a.hwnd = 1;
    run(a);
    EXPECT_EQ(app->status_message, "ウィンドウ (PID 30) に切り替えました");
    switch_result = false;
    run(a);
    EXPECT_EQ(app->status_message, "ウィンドウの前面切替に失敗しました");
    // Switching windows, whether it succeeds or fails, never refreshes.
    EXPECT_EQ(refreshes(), 0);

    a.tag = Tag::EndTask;
    run(a);
    EXPECT_EQ(app->status_message, "PID 30 へ終了要求を送信しました");
    a.hwnd = 2;
    run(a);
    EXPECT_EQ(app->status_message, "終了メッセージ送信失敗: アクセスが拒否されました。");
    // The close callback received handles 1 and 2, in that order.
    EXPECT_EQ(refreshes(), 2);  // a failed post refreshes too
    EXPECT_EQ(closed, (std::vector<WindowHandle>{1, 2}));
}

// A ProcessDetails hand-back carrying a track request switches to the PerfMonitor tab, but leaves
// watched_pid unset and writes no config file. Only the TrackInPerfMon action saves, and the file
// then holds watched_pid 12 and the PerfMonitor tab.
TEST_F(Actions, TrackingSavesOnlyFromTheAction) {
    const auto config = dir / "config.json";
    std::filesystem::remove(config);
    hand_back(ui::ActiveDialog::ProcessDetails, {.track = ui::TrackRequest{12, "calc.exe"}});
    EXPECT_EQ(app->settings.active_tab, Tab::PerfMonitor);
    EXPECT_FALSE(app->settings.watched_pid);
    EXPECT_FALSE(std::filesystem::exists(config));

    // The tab is moved back first, so the saved PerfMonitor value can only come from the action.
    app->settings.active_tab = Tab::Processes;
    run(act(Tag::TrackInPerfMon, 12, 0, "calc.exe"));
    std::stringstream text;
    // The whole file is read and searched for literal substrings, so these checks depend on the
    // exact `"key": value` spacing of the saved JSON.
    text << std::ifstream(config).rdbuf();
    EXPECT_NE(text.str().find("\"watched_pid\": 12"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("\"active_tab\": \"PerfMonitor\""), std::string::npos);
}

// A NewTask launch failure shows its error and keeps the dialog open; a success closes it and
// names the command. For Affinity, a hand-back without confirm keeps the dialog open; confirm with
// close applies the stored mask and closes it.
TEST_F(Actions, NewTaskAndAffinityHandBacks) {
    app->active_dialog = ui::ActiveDialog::NewTask;
    app->new_task_command = "notepad.exe";
    fake_control::launch()->run_new_task_error = "起動できません";
    hand_back(ui::ActiveDialog::NewTask, {.confirm = true});
    EXPECT_EQ(app->status_message, "起動できません");
    EXPECT_EQ(app->active_dialog, ui::ActiveDialog::NewTask);
    fake_control::launch()->run_new_task_error.reset();
    hand_back(ui::ActiveDialog::NewTask, {.confirm = true});
    EXPECT_EQ(app->status_message, "起動しました: notepad.exe");
    EXPECT_EQ(app->active_dialog, ui::ActiveDialog::None);

    app->active_dialog = ui::ActiveDialog::Affinity;
    app->dialog_pid = 8;
    app->affinity_mask = 1ull << 40;
    hand_back(ui::ActiveDialog::Affinity, {});
    EXPECT_EQ(app->active_dialog, ui::ActiveDialog::Affinity);
    hand_back(ui::ActiveDialog::Affinity, {.confirm = true, .close = true});
    EXPECT_EQ(app->status_message, "PID 8 の CPU アフィニティを更新しました");
    EXPECT_EQ(app->active_dialog, ui::ActiveDialog::None);
    // The last recorded call must be SetAffinity on PID 8 with bit 40 set, a bit above the low 32.
    EXPECT_EQ(fake_control::process_control()->calls.back(), (Call{Call::Op::SetAffinity, 8, 1ull << 40}));
}

}  // namespace
