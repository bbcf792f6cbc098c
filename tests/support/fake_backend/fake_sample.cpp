// The test double of the back-end sample.
#include "fake_sample.h"

#include <deque>

#include "fake_sample_state.h"

using sys_backend::BackendSample;
using sys_backend::DiskSample;
using sys_backend::EngineLoad;
using sys_backend::PerformanceInfoReading;
using sys_backend::SampleProbe;
using sys_backend::SystemTimes;
using sys_backend::ThreadCounts;
using sys_backend::VolumeRow;
using sys_backend::assemble_sample;
using sys_backend::sample_step_seconds;

namespace fake_sample {

namespace {

// Whole results pushed by tests, taken first-in first-out by win_sample.
std::deque<BackendSample>& queued() {
    static std::deque<BackendSample> q;
    return q;
}

// Counters shared by note_sampler_new and win_sample, with no lock around them; calls() exposes
// them read-only.
Calls& mutable_calls() {
    static Calls c;
    return c;
}

// No readings of its own: the memory figures fall back to the library's, threads 0,
// priorities "-", uptime 0.
class NoProbe final : public SampleProbe {
public:
    std::optional<SystemTimes> system_times() override { return std::nullopt; }
    std::optional<PerformanceInfoReading> performance_info() override { return std::nullopt; }
    ThreadCounts thread_counts() override { return {}; }
    std::uint32_t priority_class(std::uint32_t) override { return 0; }
    std::uint64_t tick_count_ms() override { return 0; }
};

}  // namespace

void note_sampler_new() { ++mutable_calls().sampler_new; }

void push(BackendSample sample) { queued().push_back(std::move(sample)); }

const Calls& calls() { return mutable_calls(); }

// Existing WinSampler objects are untouched, so their last sample time and previous readings
// survive a reset.
void reset() {
    queued().clear();
    mutable_calls() = Calls{};
}

}  // namespace fake_sample

namespace sys_backend {

BackendSample win_sample(const sysinfo::System& sys, WinSampler& sampler, const std::vector<VolumeRow>& volumes) {
    auto& calls = fake_sample::mutable_calls();
    ++calls.sample;
    // Set before a queued result is considered, so every call updates last_volumes.
    calls.last_volumes = volumes;

    const auto now = std::chrono::steady_clock::now();
    // Elapsed seconds since the sampler's previous call, clamped to 0 when the clock has not
    // advanced. The stored time advances even when a queued result is returned, so the next
    // assembled sample measures from this call.
    const double elapsed =
        now > sampler.last_sample ? std::chrono::duration<double>(now - sampler.last_sample).count() : 0.0;
    sampler.last_sample = now;

    auto& q = fake_sample::queued();
    // A queued result is returned as pushed, and prev_times and prev_io are left as they were.
    if (!q.empty()) {
        BackendSample next = std::move(q.front());
        q.pop_front();
        return next;
    }
    // NoProbe supplies no OS readings, so assemble_sample works from sys alone with an empty
    // engine load and disk sample.
    fake_sample::NoProbe probe;
    return assemble_sample(sys, probe, sampler.prev_times, sampler.prev_io, EngineLoad{}, DiskSample{},
                           sample_step_seconds(elapsed));
}

}  // namespace sys_backend
