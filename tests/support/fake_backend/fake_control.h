#pragma once
// The test double's process control, launching and services: tests script what the operations
// return and read back the calls they received. State is per test program; call
// reset() in a fixture's SetUp.
//
//   fake_control::services()->services = {...};
//   ... the shell loads the list on its worker thread ...
//   EXPECT_EQ(fake_control::services()->enum_calls, 1);
//
// Each accessor holds the fake's lock for as long as its result lives (to the end of the full
// expression in the form above), because enum_services runs on the services loader thread.
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "sys_backend/launch.h"
#include "sys_backend/process_control.h"
#include "sys_backend/records.h"
#include "sys_backend/services.h"

namespace fake_control {

template <class T>
class Locked {
public:
    Locked(std::recursive_mutex& mutex, T& state) : lock_(mutex), state_(state) {}
    T* operator->() const { return &state_; }
    T& operator*() const { return state_; }

private:
    std::unique_lock<std::recursive_mutex> lock_;
    T& state_;
};

struct ProcessControlCall {
    enum class Op : std::uint8_t { GetAffinity, Terminate, SetAffinity, SetPriority };
    Op op = Op::GetAffinity;
    std::uint32_t pid = 0;
    std::uint64_t mask = 0;                                                    // SetAffinity
    sys_backend::PriorityClass priority = sys_backend::PriorityClass::Normal;  // SetPriority
    std::uint64_t creation_time = 0;  // the identity the caller named (Terminate, SetAffinity, SetPriority)
    bool operator==(const ProcessControlCall&) const = default;
};

struct FakeProcessControl {
    // What get_process_affinity returns for a PID without an error.
    sys_backend::AffinityMasks affinity{0xF, 0xF};
    // Error texts by PID; a PID without one succeeds. Mask 0 is refused with the real text
    // whatever is scripted here.
    std::map<std::uint32_t, std::string> get_affinity_errors;
    std::map<std::uint32_t, std::string> terminate_errors;
    std::map<std::uint32_t, std::string> set_affinity_errors;
    std::map<std::uint32_t, std::string> set_priority_errors;
    // The creation time of the process that holds a PID now; a PID not listed holds whichever
    // process the caller names. An operation that names another (non-zero) creation time finds
    // its process gone, as the real ones do: it returns the real text, reaches no process and
    // is not recorded in `calls`.
    std::map<std::uint32_t, std::uint64_t> creation_times;
    // The class set_process_priority reads back after a success; unset: the class asked for.
    std::optional<sys_backend::PriorityClass> priority_read_back;
    // The operations that reached a process.
    std::vector<ProcessControlCall> calls;
};

struct LaunchCall {
    enum class Op : std::uint8_t { RunNewTask, OpenFileLocation };
    Op op = Op::RunNewTask;
    std::string text;       // the command line or path as passed
    bool as_admin = false;  // RunNewTask
    bool operator==(const LaunchCall&) const = default;
};

struct FakeLaunch {
    // Returned for every command or path that is not blank; blank ones get the real texts.
    std::optional<std::string> run_new_task_error;
    std::optional<std::string> open_file_location_error;
    std::vector<LaunchCall> calls;
};

struct ServiceCall {
    enum class Op : std::uint8_t { Control, SetStartType };
    Op op = Op::Control;
    std::string name;
    sys_backend::ServiceOp service_op = sys_backend::ServiceOp::Start;                  // Control
    sys_backend::ServiceStartType start_type = sys_backend::ServiceStartType::Unknown;  // SetStartType
    bool operator==(const ServiceCall&) const = default;
};

struct FakeServices {
    // enum_services returns these, sorted as the real list is.
    std::vector<sys_backend::ServiceInfo> services;
    std::optional<std::string> enum_error;
    bool enum_throws = false;  // enum_services throws std::runtime_error("out of memory")
    int enum_calls = 0;
    // Error texts by service name; a name without one succeeds. set_service_start_type refuses
    // Unknown with the real text after the scripted error, as the real one checks it after
    // opening the service.
    std::map<std::string, std::string> control_errors;
    std::map<std::string, std::string> start_type_errors;
    std::vector<ServiceCall> calls;
};

Locked<FakeProcessControl> process_control();
Locked<FakeLaunch> launch();
Locked<FakeServices> services();

// Everything above back to its defaults.
void reset();

}  // namespace fake_control
