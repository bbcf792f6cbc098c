#include "sys_backend/launch.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdint>
#include <string>

#include "platform/text.h"
#include "platform/win/start_process.h"
#include "platform/win/system_error.h"
#include "platform/win/wide.h"
#include "sys_backend/command_split.h"

namespace sys_backend {

platform::Status run_new_task(std::string_view command_line, bool as_admin) {
    const std::optional<TaskCommand> command = split_task_command(command_line);
    if (!command) return platform::fail("コマンドまたはパスを入力してください");

    const std::wstring file = platform::widen(command->file);
    const std::wstring parameters = platform::widen(command->parameters);
    const HINSTANCE result = ShellExecuteW(nullptr, as_admin ? L"runas" : L"open", file.c_str(),
                                           parameters.empty() ? nullptr : parameters.c_str(), nullptr, SW_SHOWNORMAL);
    // Not a real instance handle: a number that only means success above 32.
    const auto code = reinterpret_cast<std::intptr_t>(result);
    if (code > 32) return platform::ok();
    std::string text = "'";
    text += platform::sanitize_utf8(command->file);
    text += "' の起動に失敗しました (コード: ";
    text += std::to_string(code);
    text += ')';
    return platform::fail(std::move(text));
}

namespace {

// Explorer by its full path in the system's Windows folder: the usual search would look in this
// program's folder and the current folder first, and start any explorer.exe found there (this
// tool often runs elevated). On a Remote Desktop Session Host GetWindowsDirectoryW may name a
// private per-user folder, which holds no Explorer.
platform::Result<std::string> explorer_path() {
    wchar_t folder[MAX_PATH + 1];
    const UINT n = GetSystemWindowsDirectoryW(folder, MAX_PATH + 1);
    if (n == 0 || n > MAX_PATH)
        return platform::fail(platform::os_error_text(n == 0 ? GetLastError() : ERROR_BUFFER_OVERFLOW));
    std::wstring path(folder, n);
    if (path.back() != L'\\') path += L'\\';
    return platform::narrow(path + L"explorer.exe");
}

}  // namespace

platform::Status open_file_location(std::string_view exe_path) {
    const std::string path = platform::trim_white_space(exe_path);
    if (path.empty()) return platform::fail("このプロセスの実行ファイルパスを取得できません");
    const platform::Result<std::string> explorer = explorer_path();
    if (!explorer) return platform::fail("Explorer起動失敗: " + explorer.error());
    const platform::Status started = platform::start_process(explorer_select_command_line(path), *explorer);
    if (!started) return platform::fail("Explorer起動失敗: " + started.error());
    return platform::ok();
}

}  // namespace sys_backend
