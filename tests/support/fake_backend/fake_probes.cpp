// The fake back end's probes: scripted results, safe to call from any thread (the shell runs
// its NPU rescan on a worker).
#include "fake_probes.h"

#include <mutex>
#include <utility>

using sys_backend::NpuStatus;
using sys_backend::PrimaryGpu;

namespace fake_probes {
namespace {

struct State {
    std::mutex lock;
    PrimaryGpu gpu{"Microsoft Basic Display Adapter", 0};
    NpuStatus npu;
    std::function<void()> while_detecting;
    Calls calls;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

void set_primary_gpu(PrimaryGpu gpu) {
    std::lock_guard guard(state().lock);
    state().gpu = std::move(gpu);
}

void set_npu(NpuStatus status) {
    std::lock_guard guard(state().lock);
    state().npu = std::move(status);
}

void while_detecting_npu(std::function<void()> action) {
    std::lock_guard guard(state().lock);
    state().while_detecting = std::move(action);
}

Calls calls() {
    std::lock_guard guard(state().lock);
    return state().calls;
}

void reset() {
    std::lock_guard guard(state().lock);
    state().gpu = PrimaryGpu{"Microsoft Basic Display Adapter", 0};
    state().npu = {};
    state().while_detecting = nullptr;
    state().calls = {};
}

}  // namespace fake_probes

namespace sys_backend {

PrimaryGpu primary_gpu() {
    auto& s = fake_probes::state();
    std::lock_guard guard(s.lock);
    ++s.calls.primary_gpu;
    return s.gpu;
}

NpuStatus detect_npu() {
    auto& s = fake_probes::state();
    std::function<void()> action;
    {
        std::lock_guard guard(s.lock);
        ++s.calls.detect_npu;
        action = s.while_detecting;
    }
    if (action) action();  // outside the lock: it may script the probes itself
    std::lock_guard guard(s.lock);
    return s.npu;
}

}  // namespace sys_backend
