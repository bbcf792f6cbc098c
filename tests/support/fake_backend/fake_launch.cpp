// The test double's launching.
#include "fake_control.h"

#include "platform/text.h"
#include "sys_backend/command_split.h"

using sys_backend::split_task_command;

namespace fake_control {

Locked<FakeLaunch> launch() {
    static std::recursive_mutex mutex;
    static FakeLaunch state;
    return {mutex, state};
}

}  // namespace fake_control

namespace sys_backend {

using fake_control::LaunchCall;

// The call is recorded before validation, so blank commands also appear in calls. A command that
// split_task_command cannot split is refused with the fixed text before any scripted error
// applies.
platform::Status run_new_task(std::string_view command_line, bool as_admin) {
    auto state = fake_control::launch();
    state->calls.push_back({LaunchCall::Op::RunNewTask, std::string(command_line), as_admin});
    if (!split_task_command(command_line)) return platform::fail("コマンドまたはパスを入力してください");
    if (state->run_new_task_error) return platform::fail(*state->run_new_task_error);
    return platform::ok();
}

platform::Status open_file_location(std::string_view exe_path) {
    auto state = fake_control::launch();
    state->calls.push_back({LaunchCall::Op::OpenFileLocation, std::string(exe_path)});
    // A whitespace-only path gets the fixed refusal ahead of the scripted error, but it was still
    // recorded above.
    if (platform::trim_white_space(exe_path).empty()) {
        return platform::fail("このプロセスの実行ファイルパスを取得できません");
    }
    if (state->open_file_location_error) return platform::fail(*state->open_file_location_error);
    return platform::ok();
}

}  // namespace sys_backend
