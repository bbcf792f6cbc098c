// Process control through OpenProcess with the one right each call needs. Each failure branch
// reads the system error text first, before anything else can touch the thread's last error.
#include "sys_backend/process_control.h"

#include <windows.h>

#include <string>

#include "platform/win/handles.h"
#include "platform/win/system_error.h"

namespace sys_backend {

namespace {

platform::UniqueHandle open_process(DWORD access, std::uint32_t pid) {
    return platform::UniqueHandle(OpenProcess(access, FALSE, pid));
}

}  // namespace

platform::Result<AffinityMasks> get_process_affinity(std::uint32_t pid) {
    const platform::UniqueHandle process = open_process(PROCESS_QUERY_INFORMATION, pid);
    if (!process) {
        const std::string error = platform::last_error_text();
        return platform::fail("アフィニティ取得失敗: " + error);
    }
    DWORD_PTR process_mask = 0;
    DWORD_PTR system_mask = 0;
    if (!GetProcessAffinityMask(process.get(), &process_mask, &system_mask)) {
        const std::string error = platform::last_error_text();
        return platform::fail("アフィニティ読取失敗: " + error);
    }
    return AffinityMasks{process_mask, system_mask};
}

platform::Status terminate_process(std::uint32_t pid) {
    const platform::UniqueHandle process = open_process(PROCESS_TERMINATE, pid);
    if (!process) {
        const std::string error = platform::last_error_text();
        return platform::fail("PID " + std::to_string(pid) + " を開けません (保護プロセスまたは権限不足): " + error);
    }
    if (!TerminateProcess(process.get(), 1)) {
        const std::string error = platform::last_error_text();
        return platform::fail("PID " + std::to_string(pid) + " の終了に失敗: " + error);
    }
    return platform::ok();
}

platform::Status set_process_affinity(std::uint32_t pid, std::uint64_t mask) {
    if (mask == 0) return platform::fail("最低1つ以上のCPUコアを選択してください");
    const platform::UniqueHandle process = open_process(PROCESS_SET_INFORMATION, pid);
    if (!process) {
        const std::string error = platform::last_error_text();
        return platform::fail("アフィニティ設定権限がありません: " + error);
    }
    if (!SetProcessAffinityMask(process.get(), static_cast<DWORD_PTR>(mask))) {
        const std::string error = platform::last_error_text();
        return platform::fail("アフィニティ変更失敗: " + error);
    }
    return platform::ok();
}

platform::Status set_process_priority(std::uint32_t pid, PriorityClass priority) {
    const platform::UniqueHandle process = open_process(PROCESS_SET_INFORMATION, pid);
    if (!process) {
        const std::string error = platform::last_error_text();
        return platform::fail("PID " + std::to_string(pid) + " の優先度変更権限がありません: " + error);
    }
    if (!SetPriorityClass(process.get(), priority_class_constant(priority))) {
        const std::string error = platform::last_error_text();
        return platform::fail("優先度変更失敗: " + error);
    }
    return platform::ok();
}

}  // namespace sys_backend
