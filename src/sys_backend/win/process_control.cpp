// Process control through OpenProcess with the right each call needs, plus the right to read
// the process's identity (creation time and exit code) before anything is changed. Each failure
// branch reads the system error text first, before anything else can touch the thread's last
// error.
#include "sys_backend/process_control.h"

#include <windows.h>

#include <optional>
#include <string>
#include <utility>

#include "platform/win/handles.h"
#include "platform/win/system_error.h"

namespace sys_backend {

namespace {

// A handle to the process an operation was meant for.
struct OpenedProcess {
    platform::UniqueHandle handle;
    bool can_query = false;  // the handle also reads the creation time, exit code and priority class
};

std::optional<std::uint64_t> creation_time(HANDLE process) {
    FILETIME created{};
    FILETIME exited{};
    FILETIME kernel{};
    FILETIME user{};
    if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return std::nullopt;
    return (std::uint64_t{created.dwHighDateTime} << 32) | created.dwLowDateTime;
}

// False when the handle shows a process other than `target`: one that has exited (an open
// handle somewhere keeps it openable), or one created at another time under the same PID.
bool is_target(HANDLE process, const ProcessTarget& target) {
    // A process that exited with code 259 reads as running; going on is harmless, as the
    // system then refuses or ignores the change.
    DWORD exit_code = 0;
    if (GetExitCodeProcess(process, &exit_code) && exit_code != STILL_ACTIVE) return false;
    if (target.creation_time == 0) return true;
    // Unreadable: the PID alone names the process, as it has to without an identity.
    const std::optional<std::uint64_t> created = creation_time(process);
    return !created || *created == target.creation_time;
}

// Opens the process `target` names with `access`. An exited process, a PID that names none
// (OpenProcess's ERROR_INVALID_PARAMETER) and a PID reused by another process give the gone
// text; any other failure to open gives `open_failure` followed by the system error text.
platform::Result<OpenedProcess> open_target(const ProcessTarget& target, DWORD access,
                                            const std::string& open_failure) {
    OpenedProcess opened{
        platform::UniqueHandle(OpenProcess(access | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, target.pid)), true};
    if (!opened.handle && GetLastError() == ERROR_ACCESS_DENIED) {
        // The identity cannot be read but the action's right may still be had: act on the PID
        // alone, as without an identity.
        opened = {platform::UniqueHandle(OpenProcess(access, FALSE, target.pid)), false};
    }
    if (!opened.handle) {
        const DWORD error = GetLastError();
        // PID 0, the idle process, is always refused with this code and has not ended.
        if (error == ERROR_INVALID_PARAMETER && target.pid != 0) return platform::fail(process_gone_text(target.pid));
        return platform::fail(open_failure + platform::system_error_text(error));
    }
    if (opened.can_query && !is_target(opened.handle.get(), target)) {
        return platform::fail(process_gone_text(target.pid));
    }
    return opened;
}

}  // namespace

platform::Result<AffinityMasks> get_process_affinity(std::uint32_t pid) {
    platform::Result<OpenedProcess> process = open_target({pid}, PROCESS_QUERY_INFORMATION, "アフィニティ取得失敗: ");
    if (!process) return platform::fail(process.error());
    DWORD_PTR process_mask = 0;
    DWORD_PTR system_mask = 0;
    if (!GetProcessAffinityMask(process->handle.get(), &process_mask, &system_mask)) {
        const std::string error = platform::last_error_text();
        return platform::fail("アフィニティ読取失敗: " + error);
    }
    return AffinityMasks{process_mask, system_mask};
}

platform::Status terminate_process(ProcessTarget target) {
    const std::string pid = std::to_string(target.pid);
    platform::Result<OpenedProcess> process =
        open_target(target, PROCESS_TERMINATE, "PID " + pid + " を開けません (保護プロセスまたは権限不足): ");
    if (!process) return platform::fail(process.error());
    if (!TerminateProcess(process->handle.get(), 1)) {
        const std::string error = platform::last_error_text();
        return platform::fail("PID " + pid + " の終了に失敗: " + error);
    }
    return platform::ok();
}

platform::Status set_process_affinity(ProcessTarget target, std::uint64_t mask) {
    if (mask == 0) return platform::fail("最低1つ以上のCPUコアを選択してください");
    platform::Result<OpenedProcess> process =
        open_target(target, PROCESS_SET_INFORMATION, "アフィニティ設定権限がありません: ");
    if (!process) return platform::fail(process.error());
    if (!SetProcessAffinityMask(process->handle.get(), static_cast<DWORD_PTR>(mask))) {
        const std::string error = platform::last_error_text();
        return platform::fail("アフィニティ変更失敗: " + error);
    }
    return platform::ok();
}

platform::Result<PriorityClass> set_process_priority(ProcessTarget target, PriorityClass priority) {
    platform::Result<OpenedProcess> process =
        open_target(target, PROCESS_SET_INFORMATION,
                    "PID " + std::to_string(target.pid) + " の優先度変更権限がありません: ");
    if (!process) return platform::fail(process.error());
    if (!SetPriorityClass(process->handle.get(), priority_class_constant(priority))) {
        const std::string error = platform::last_error_text();
        return platform::fail("優先度変更失敗: " + error);
    }
    if (!process->can_query) return priority;
    return priority_class_of_constant(GetPriorityClass(process->handle.get())).value_or(priority);
}

}  // namespace sys_backend
