// The test double's process control.
#include "fake_control.h"

using sys_backend::AffinityMasks;
using sys_backend::PriorityClass;
using sys_backend::ProcessTarget;

namespace fake_control {

// Each call returns a handle that locks a function-local recursive mutex for as long as the handle
// lives. Both the mutex and the state are statics, so one FakeProcessControl serves the whole test
// program. Because the mutex is recursive, a thread that already holds a handle can open another
// one without deadlocking.
Locked<FakeProcessControl> process_control() {
    static std::recursive_mutex mutex;
    static FakeProcessControl state;
    return {mutex, state};
}

// Each assignment takes and releases its own lock within its full expression. The three fakes are
// therefore reset one after another, not under a single lock.
void reset() {
    *process_control() = FakeProcessControl{};
    *launch() = FakeLaunch{};
    *services() = FakeServices{};
}

namespace {

// Whether the process `target` names still holds its PID.
bool holds_pid(const FakeProcessControl& state, const sys_backend::ProcessTarget& target) {
    // A zero creation time names no particular process, and an unlisted PID matches anything. Only
    // a listed, different non-zero time counts as gone. With creation_times {42: 100}, target {42,
    // 200} is gone, while {42, 0} and {7, 200} both hold.
    const auto it = state.creation_times.find(target.pid);
    return target.creation_time == 0 || it == state.creation_times.end() || it->second == target.creation_time;
}

// Returns the scripted error text for the PID, or nullopt when the operation should succeed.
std::optional<std::string> scripted(const std::map<std::uint32_t, std::string>& errors, std::uint32_t pid) {
    const auto it = errors.find(pid);
    if (it == errors.end()) return std::nullopt;
    return it->second;
}

}  // namespace
}  // namespace fake_control

namespace sys_backend {

using fake_control::ProcessControlCall;

platform::Result<AffinityMasks> get_process_affinity(std::uint32_t pid) {
    auto state = fake_control::process_control();
    // The call is recorded before the scripted error is checked, so failed reads also appear in
    // calls. This operation takes a bare PID, so no identity check applies.
    state->calls.push_back({ProcessControlCall::Op::GetAffinity, pid});
    if (auto error = fake_control::scripted(state->get_affinity_errors, pid)) return platform::fail(*error);
    return state->affinity;
}

platform::Status terminate_process(ProcessTarget target) {
    auto state = fake_control::process_control();
    // Identity is checked before recording, so an operation on a gone process leaves calls
    // unchanged.
    if (!fake_control::holds_pid(*state, target)) return platform::fail(process_gone_text(target.pid));
    state->calls.push_back(
        {.op = ProcessControlCall::Op::Terminate, .pid = target.pid, .creation_time = target.creation_time});
    if (auto error = fake_control::scripted(state->terminate_errors, target.pid)) return platform::fail(*error);
    return platform::ok();
}

platform::Status set_process_affinity(ProcessTarget target, std::uint64_t mask) {
    auto state = fake_control::process_control();
    // Mask zero is refused ahead of the identity check, the recording and any scripted error. Such
    // calls therefore never appear in calls.
    if (mask == 0) return platform::fail("最低1つ以上のCPUコアを選択してください");
    if (!fake_control::holds_pid(*state, target)) return platform::fail(process_gone_text(target.pid));
    state->calls.push_back({.op = ProcessControlCall::Op::SetAffinity,
                            .pid = target.pid,
                            .mask = mask,
                            .creation_time = target.creation_time});
    if (auto error = fake_control::scripted(state->set_affinity_errors, target.pid)) return platform::fail(*error);
    return platform::ok();
}

platform::Result<PriorityClass> set_process_priority(ProcessTarget target, PriorityClass priority) {
    auto state = fake_control::process_control();
    if (!fake_control::holds_pid(*state, target)) return platform::fail(process_gone_text(target.pid));
    // The positional fields are op, pid, mask (0 here), priority and creation time.
    state->calls.push_back({ProcessControlCall::Op::SetPriority, target.pid, 0, priority, target.creation_time});
    if (auto error = fake_control::scripted(state->set_priority_errors, target.pid)) return platform::fail(*error);
    // After success the scripted read-back wins over the requested class. Asking for High with
    // priority_read_back set to Normal returns Normal.
    return state->priority_read_back.value_or(priority);
}

}  // namespace sys_backend
