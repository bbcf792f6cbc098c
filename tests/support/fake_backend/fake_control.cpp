// The test double's process control.
#include "fake_control.h"

using sys_backend::AffinityMasks;
using sys_backend::PriorityClass;

namespace fake_control {

Locked<FakeProcessControl> process_control() {
    static std::recursive_mutex mutex;
    static FakeProcessControl state;
    return {mutex, state};
}

void reset() {
    *process_control() = FakeProcessControl{};
    *launch() = FakeLaunch{};
    *services() = FakeServices{};
}

namespace {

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
    state->calls.push_back({ProcessControlCall::Op::GetAffinity, pid});
    if (auto error = fake_control::scripted(state->get_affinity_errors, pid)) return platform::fail(*error);
    return state->affinity;
}

platform::Status terminate_process(std::uint32_t pid) {
    auto state = fake_control::process_control();
    state->calls.push_back({ProcessControlCall::Op::Terminate, pid});
    if (auto error = fake_control::scripted(state->terminate_errors, pid)) return platform::fail(*error);
    return platform::ok();
}

platform::Status set_process_affinity(std::uint32_t pid, std::uint64_t mask) {
    auto state = fake_control::process_control();
    state->calls.push_back({ProcessControlCall::Op::SetAffinity, pid, mask});
    if (mask == 0) return platform::fail("最低1つ以上のCPUコアを選択してください");
    if (auto error = fake_control::scripted(state->set_affinity_errors, pid)) return platform::fail(*error);
    return platform::ok();
}

platform::Status set_process_priority(std::uint32_t pid, PriorityClass priority) {
    auto state = fake_control::process_control();
    state->calls.push_back({ProcessControlCall::Op::SetPriority, pid, 0, priority});
    if (auto error = fake_control::scripted(state->set_priority_errors, pid)) return platform::fail(*error);
    return platform::ok();
}

}  // namespace sys_backend
