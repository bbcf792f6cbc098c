// Process control against real processes: helpers that this test starts.
#include "sys_backend/process_control.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "sysinfo/system.h"
#include "win/control/control_helper.h"

using sys_backend::PriorityClass;
using sys_backend::ProcessTarget;
using sys_backend::process_gone_text;
using sys_backend::get_process_affinity;
using sys_backend::set_process_affinity;
using sys_backend::set_process_priority;
using sys_backend::terminate_process;

namespace {

using control_test::HelperProcess;

// No process has this PID: PIDs are small multiples of four.
constexpr std::uint32_t kMissingPid = 0xFFFFFFF0;

// The process as a sample names it: its PID and the creation time the process table gives.
ProcessTarget sampled(DWORD pid) {
    sysinfo::System system;
    system.refresh_processes();
    const auto it = system.processes().find(pid);
    return {pid, it == system.processes().end() ? 0 : it->second.creation_time};
}

class ProcessControl : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(child_.started());
        target_ = sampled(child_.pid());
        ASSERT_NE(target_.creation_time, 0u);
    }

    bool child_running() const { return WaitForSingleObject(child_.handle(), 0) == WAIT_TIMEOUT; }

    HelperProcess child_{L"--pellora-control-sleep"};
    ProcessTarget target_;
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
        const auto set = set_process_affinity(target_, mask);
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
        const auto set = set_process_priority(target_, priority);
        ASSERT_TRUE(set.ok()) << set.error();
        EXPECT_EQ(*set, priority);
        EXPECT_EQ(GetPriorityClass(child_.handle()), constant);
    }
    // Without the privilege for it the system quietly makes real-time high; success either way,
    // and the class handed back is the one the process has.
    const auto realtime = set_process_priority(target_, PriorityClass::Realtime);
    ASSERT_TRUE(realtime.ok()) << realtime.error();
    const DWORD now = GetPriorityClass(child_.handle());
    EXPECT_TRUE(now == REALTIME_PRIORITY_CLASS || now == HIGH_PRIORITY_CLASS) << now;
    EXPECT_EQ(sys_backend::priority_class_constant(*realtime), now);
}

TEST_F(ProcessControl, TerminateEndsWithExitCodeOne) {
    const auto ended = terminate_process(target_);
    ASSERT_TRUE(ended.ok()) << ended.error();
    ASSERT_EQ(WaitForSingleObject(child_.handle(), 10'000), WAIT_OBJECT_0);
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeProcess(child_.handle(), &code));
    EXPECT_EQ(code, 1u);
}

// Each changing operation, on a target, with the error text it gave ("" on success).
struct Operation {
    const char* name;
    std::function<std::string(ProcessTarget)> run;
};

template <class R>
std::string error_of(const R& result) {
    return result.ok() ? std::string() : result.error();
}

const Operation kChanges[] = {
    {"terminate_process", [](ProcessTarget t) { return error_of(terminate_process(t)); }},
    {"set_process_priority", [](ProcessTarget t) { return error_of(set_process_priority(t, PriorityClass::Idle)); }},
    {"set_process_affinity", [](ProcessTarget t) { return error_of(set_process_affinity(t, 1)); }},
};

// The PID now holds a process created at another time than the sampled one (a reused PID, as
// far as the operations can see): nothing is changed.
TEST_F(ProcessControl, AnotherCreationTimeLeavesTheProcessAlone) {
    const DWORD priority = GetPriorityClass(child_.handle());
    DWORD_PTR affinity = 0;
    DWORD_PTR system_mask = 0;
    ASSERT_TRUE(GetProcessAffinityMask(child_.handle(), &affinity, &system_mask));
    const ProcessTarget other{target_.pid, target_.creation_time + 1};
    for (const Operation& op : kChanges) {
        SCOPED_TRACE(op.name);
        EXPECT_EQ(op.run(other), process_gone_text(other.pid));
    }
    EXPECT_TRUE(child_running());
    EXPECT_EQ(GetPriorityClass(child_.handle()), priority);
    DWORD_PTR now = 0;
    ASSERT_TRUE(GetProcessAffinityMask(child_.handle(), &now, &system_mask));
    EXPECT_EQ(now, affinity);
}

// The helper sampled, then ended before the user confirms: this test's handle keeps the ended
// process openable, and each operation still says it has ended.
TEST_F(ProcessControl, ProcessEndedAfterTheSampleIsSaidToHaveEnded) {
    ASSERT_TRUE(TerminateProcess(child_.handle(), 7));
    ASSERT_EQ(WaitForSingleObject(child_.handle(), 10'000), WAIT_OBJECT_0);
    for (const Operation& op : kChanges) {
        SCOPED_TRACE(op.name);
        EXPECT_EQ(op.run(target_), process_gone_text(target_.pid));
    }
    EXPECT_EQ(get_process_affinity(target_.pid).error(), process_gone_text(target_.pid));
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeProcess(child_.handle(), &code));
    EXPECT_EQ(code, 7u);
}

TEST(ProcessControlErrors, MissingPidIsSaidToHaveEnded) {
    const std::string gone = process_gone_text(kMissingPid);
    EXPECT_EQ(gone, "PID " + std::to_string(kMissingPid) + " は既に終了しています");
    EXPECT_EQ(get_process_affinity(kMissingPid).error(), gone);
    for (const Operation& op : kChanges) {
        SCOPED_TRACE(op.name);
        for (const ProcessTarget target : {ProcessTarget{kMissingPid}, ProcessTarget{kMissingPid, 1}})
            EXPECT_EQ(op.run(target), gone);
    }
}

// The idle process (PID 0) is refused with the same error as a PID that names no process, yet it
// never ends: it is not said to have ended.
TEST(ProcessControlErrors, TheIdleProcessIsNotSaidToHaveEnded) {
    for (const Operation& op : kChanges) {
        SCOPED_TRACE(op.name);
        const std::string error = op.run({0});
        EXPECT_FALSE(error.empty());
        EXPECT_NE(error, process_gone_text(0));
    }
}

TEST(ProcessControlErrors, MaskZeroIsRefusedBeforeOpening) {
    // Refused for a process that does not exist too, so nothing was opened.
    for (std::uint32_t pid : {kMissingPid, static_cast<std::uint32_t>(GetCurrentProcessId())}) {
        const auto set = set_process_affinity({pid}, 0);
        ASSERT_FALSE(set.ok());
        EXPECT_EQ(set.error(), "最低1つ以上のCPUコアを選択してください");
    }
}

}  // namespace
