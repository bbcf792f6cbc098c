// The test double's services.
#include "fake_control.h"

#include <stdexcept>

using sys_backend::ServiceInfo;
using sys_backend::ServiceOp;
using sys_backend::ServiceStartType;
using sys_backend::sort_services;

namespace fake_control {

// Same pattern as process_control: a static state guarded by its own recursive mutex, locked for
// the handle's lifetime.
Locked<FakeServices> services() {
    static std::recursive_mutex mutex;
    static FakeServices state;
    return {mutex, state};
}

namespace {

// The map is keyed by std::string with the default comparator, so the name is copied into a string
// for the lookup.
std::optional<std::string> scripted(const std::map<std::string, std::string>& errors, std::string_view name) {
    const auto it = errors.find(std::string(name));
    if (it == errors.end()) return std::nullopt;
    return it->second;
}

}  // namespace
}  // namespace fake_control

namespace sys_backend {

using fake_control::ServiceCall;

platform::Result<std::vector<ServiceInfo>> enum_services() {
    auto state = fake_control::services();
    // Counted even when the call fails or throws. The error is checked first, so with both
    // enum_error and enum_throws set, the error result is returned and nothing is thrown.
    ++state->enum_calls;
    if (state->enum_error) return platform::fail(*state->enum_error);
    if (state->enum_throws) throw std::runtime_error("out of memory");
    // Sorting a copy keeps the scripted list in the order the test gave it.
    std::vector<ServiceInfo> services = state->services;
    sort_services(services);
    return services;
}

platform::Status control_service(std::string_view name, ServiceOp op) {
    auto state = fake_control::services();
    // Every control request is recorded, whether or not a scripted error follows.
    state->calls.push_back({ServiceCall::Op::Control, std::string(name), op});
    if (auto error = fake_control::scripted(state->control_errors, name)) return platform::fail(*error);
    return platform::ok();
}

platform::Status set_service_start_type(std::string_view name, ServiceStartType type) {
    auto state = fake_control::services();
    // The scripted error for the name is checked before the Unknown refusal. When both apply, the
    // scripted text is returned; either way the call is already recorded.
    state->calls.push_back({ServiceCall::Op::SetStartType, std::string(name), ServiceOp::Start, type});
    if (auto error = fake_control::scripted(state->start_type_errors, name)) return platform::fail(*error);
    if (type == ServiceStartType::Unknown) return platform::fail("無効なスタートアップ種別です");
    return platform::ok();
}

}  // namespace sys_backend
