// Process control against real processes: helpers that this test starts.
#include "sys_backend/process_control.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "platform/win/handles.h"
#include "platform/win/system_error.h"
#include "win/control/control_helper.h"

using sys_backend::PriorityClass;
using sys_backend::get_process_affinity;
using sys_backend::set_process_affinity;
using sys_backend::set_process_priority;
using sys_backend::terminate_process;

namespace {

using control_test::HelperProcess;

// No process has this PID: PIDs are small multiples of four.
constexpr std::uint32_t kMissingPid = 0xFFFFFFF0;

class ProcessControl : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(child_.started()); }

    HelperProcess child_{L"--pellora-control-sleep"};
};

TEST_F(ProcessControl, AffinityReadsTheChildsMasks) {
    DWORD_PTR process_mask = 0;
    DWORD_PTR system_mask = 0;
    ASSERT_TRUE(GetProcessAffinityMask(child_.handle(), &process_mask, &system_mask));

    const auto masks = get_process_affinity(child_.pid());
    ASSERT_TRUE(masks.ok()) << masks.error();
    EXPECT_EQ(masks->process_mask, process_mask);
    EXPECT_EQ(masks->system_mask, system_mask);
    EXPECT_NE(masks->process_mask, 0u);
}

TEST_F(ProcessControl, AffinityChangesAndReadsBack) {
    const auto before = get_process_affinity(child_.pid());
    ASSERT_TRUE(before.ok()) << before.error();
    const std::uint64_t system_mask = before->system_mask;
    const std::uint64_t lowest = system_mask & (~system_mask + 1);
    for (std::uint64_t mask : {lowest, system_mask}) {
        SCOPED_TRACE(mask);
        const auto set = set_process_affinity(child_.pid(), mask);
        ASSERT_TRUE(set.ok()) << set.error();
        DWORD_PTR process_mask = 0;
        DWORD_PTR system = 0;
        ASSERT_TRUE(GetProcessAffinityMask(child_.handle(), &process_mask, &system));
        EXPECT_EQ(process_mask, mask);
        const auto read = get_process_affinity(child_.pid());
        ASSERT_TRUE(read.ok()) << read.error();
        EXPECT_EQ(read->process_mask, mask);
    }
}

TEST_F(ProcessControl, EveryPriorityClassReadsBack) {
    const std::pair<PriorityClass, DWORD> cases[] = {
        {PriorityClass::Idle, IDLE_PRIORITY_CLASS},     {PriorityClass::BelowNormal, BELOW_NORMAL_PRIORITY_CLASS},
        {PriorityClass::Normal, NORMAL_PRIORITY_CLASS}, {PriorityClass::AboveNormal, ABOVE_NORMAL_PRIORITY_CLASS},
        {PriorityClass::High, HIGH_PRIORITY_CLASS},
    };
    for (const auto& [priority, constant] : cases) {
        SCOPED_TRACE(static_cast<int>(priority));
        const auto set = set_process_priority(child_.pid(), priority);
        ASSERT_TRUE(set.ok()) << set.error();
        EXPECT_EQ(GetPriorityClass(child_.handle()), constant);
    }
    // Without the privilege for it the system quietly makes real-time high; success either way.
    const auto realtime = set_process_priority(child_.pid(), PriorityClass::Realtime);
    ASSERT_TRUE(realtime.ok()) << realtime.error();
    const DWORD now = GetPriorityClass(child_.handle());
    EXPECT_TRUE(now == REALTIME_PRIORITY_CLASS || now == HIGH_PRIORITY_CLASS) << now;
}

TEST_F(ProcessControl, TerminateEndsWithExitCodeOne) {
    const auto ended = terminate_process(child_.pid());
    ASSERT_TRUE(ended.ok()) << ended.error();
    ASSERT_EQ(WaitForSingleObject(child_.handle(), 10'000), WAIT_OBJECT_0);
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeProcess(child_.handle(), &code));
    EXPECT_EQ(code, 1u);
}

// The system error text of opening that PID with that right, read as the operations must.
std::string open_failure_text(DWORD access, std::uint32_t pid) {
    SetLastError(0);
    platform::UniqueHandle process(OpenProcess(access, FALSE, pid));
    EXPECT_FALSE(process);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    return platform::last_error_text();
}

TEST(ProcessControlErrors, MissingPidGivesEachOpenFailure) {
    struct Case {
        const char* operation;
        std::function<std::string()> run;
        DWORD access;
        std::string prefix;
    };
    const std::string pid = std::to_string(kMissingPid);
    const Case cases[] = {
        {"get_process_affinity", [] { return get_process_affinity(kMissingPid).error(); }, PROCESS_QUERY_INFORMATION,
         "アフィニティ取得失敗: "},
        {"terminate_process", [] { return terminate_process(kMissingPid).error(); }, PROCESS_TERMINATE,
         "PID " + pid + " を開けません (保護プロセスまたは権限不足): "},
        {"set_process_affinity", [] { return set_process_affinity(kMissingPid, 1).error(); }, PROCESS_SET_INFORMATION,
         "アフィニティ設定権限がありません: "},
        {"set_process_priority", [] { return set_process_priority(kMissingPid, PriorityClass::High).error(); },
         PROCESS_SET_INFORMATION, "PID " + pid + " の優先度変更権限がありません: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        EXPECT_EQ(c.run(), c.prefix + open_failure_text(c.access, kMissingPid));
    }
}

TEST(ProcessControlErrors, MaskZeroIsRefusedBeforeOpening) {
    // Refused for a process that does not exist too, so nothing was opened.
    for (std::uint32_t pid : {kMissingPid, static_cast<std::uint32_t>(GetCurrentProcessId())}) {
        const auto set = set_process_affinity(pid, 0);
        ASSERT_FALSE(set.ok());
        EXPECT_EQ(set.error(), "最低1つ以上のCPUコアを選択してください");
    }
}

}  // namespace
