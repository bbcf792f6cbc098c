// The services back end against the real service control manager, with a test service that
// runs this program in its service role.
#include "sys_backend/services.h"

#include <windows.h>
#include <winsvc.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/win/handles.h"
#include "platform/win/system_error.h"
#include "platform/win/wide.h"
#include "platform/text.h"
#include "win/control/control_helper.h"

using sys_backend::ServiceInfo;
using sys_backend::ServiceOp;
using sys_backend::ServiceStartType;
using sys_backend::ServiceState;
using sys_backend::control_service;
using sys_backend::enum_services;
using sys_backend::lowercase_less;
using sys_backend::set_service_start_type;

namespace {

using namespace std::chrono_literals;

// Calls enum_services afresh on each use and returns the first entry whose name matches byte for
// byte. A failed enumeration records a non-fatal failure and gives nullopt, so callers still
// assert on has_value before using the result.
std::optional<ServiceInfo> find_service(const std::string& name) {
    auto services = enum_services();
    EXPECT_TRUE(services.ok()) << services.error();
    if (!services.ok()) return std::nullopt;
    for (ServiceInfo& s : *services) {
        // The list is a local that is dropped on return, so the match can be moved out of it
        // instead of copied.
        if (s.name == name) return std::move(s);
    }
    return std::nullopt;
}

TEST(EnumServices, ListsTheSystemsServicesSorted) {
    const auto services = enum_services();
    ASSERT_TRUE(services.ok()) << services.error();
    // This floor makes an empty or cut-short enumeration fail here, instead of letting the loop
    // below pass with nothing checked.
    ASSERT_GE(services->size(), 10u);
    // Names are compared after lowercasing. For example, "a" comes before "B" here, although plain
    // byte order would put "B" (0x42) ahead of "a" (0x61).
    EXPECT_TRUE(std::is_sorted(services->begin(), services->end(), [](const ServiceInfo& a, const ServiceInfo& b) {
        return lowercase_less(a.name, b.name);
    }));
    std::set<std::string> names;
    for (const ServiceInfo& s : *services) {
        SCOPED_TRACE(s.name);
        // std::set::insert reports false in .second when the name is already present. The check
        // runs before the test-service skip below, so test services are checked for duplicates
        // too.
        EXPECT_TRUE(names.insert(s.name).second) << "listed twice";
        // Test services of programs running alongside may be half created or half deleted.
        if (s.name.rfind("PelloraTest", 0) == 0) continue;
        EXPECT_FALSE(s.display_name.empty());
        // Same user, same rights: every configuration can be read here.
        EXPECT_NE(s.startup, ServiceStartType::Unknown);
        EXPECT_FALSE(s.binary_path.empty());
        EXPECT_FALSE(s.account.empty());
        // Both sides are bools. A nonzero PID is expected for exactly these four states, and a
        // zero PID for every other state.
        EXPECT_EQ(s.pid != 0, s.status == ServiceState::Running || s.status == ServiceState::StopPending ||
                                  s.status == ServiceState::StartPending || s.status == ServiceState::Paused);
    }
    // A service every system has, running in its own process.
    const auto rpc =
        std::find_if(services->begin(), services->end(), [](const ServiceInfo& s) { return s.name == "RpcSs"; });
    ASSERT_NE(rpc, services->end());
    EXPECT_EQ(rpc->status, ServiceState::Running);
    EXPECT_NE(rpc->pid, 0u);
    // The path is lowercased before the search, so the file name matches whatever case the
    // configured path uses.
    EXPECT_NE(platform::to_lower(rpc->binary_path).find("rpcss.exe"), std::string::npos) << rpc->binary_path;
    EXPECT_EQ(rpc->account, "LocalSystem");
    EXPECT_FALSE(rpc->description.empty());
}

// A service of this test's own, removed at the end whatever happened.
class TestService : public testing::Test {
protected:
    // SC_MANAGER_ALL_ACCESS needs administrator rights. If any assert here fails, SetUp returns
    // early and service_ may stay empty, which TearDown checks for.
    void SetUp() override {
        manager_.reset(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
        ASSERT_TRUE(manager_) << platform::last_error_text();
        // The service runs the helper command line with the service switch and this fixture's
        // service name.
        binary_path_ = control_test::helper_command_line(L"--pellora-control-service " + platform::widen(name_));
        // One left behind by an earlier run that had this PID and did not get to clean up.
        if (platform::ServiceHandle stale{
                OpenServiceW(manager_.get(), platform::widen(name_).c_str(), SERVICE_ALL_ACCESS)}) {
            SERVICE_STATUS status{};
            ControlService(stale.get(), SERVICE_CONTROL_STOP, &status);
            DeleteService(stale.get());
        }
        // SERVICE_DEMAND_START and a null account name make a stopped, manual service that runs as
        // LocalSystem. ListedWithItsConfiguration reads back exactly these values.
        service_.reset(CreateServiceW(manager_.get(), platform::widen(name_).c_str(),
                                      platform::widen(display_name_).c_str(), SERVICE_ALL_ACCESS,
                                      SERVICE_WIN32_OWN_PROCESS, SERVICE_DEMAND_START, SERVICE_ERROR_NORMAL,
                                      binary_path_.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr));
        ASSERT_TRUE(service_) << platform::last_error_text();
        std::wstring description = platform::widen(description_);
        // SERVICE_DESCRIPTIONW takes a non-const pointer, so the wide text is held in a local that
        // outlives the call.
        SERVICE_DESCRIPTIONW text{description.data()};
        ASSERT_TRUE(ChangeServiceConfig2W(service_.get(), SERVICE_CONFIG_DESCRIPTION, &text));
    }

    // The stop wait's result is ignored, so a service that will not stop still gets its deletion
    // attempted and reported.
    void TearDown() override {
        if (!service_) return;
        SERVICE_STATUS status{};
        if (QueryServiceStatus(service_.get(), &status) && status.dwCurrentState != SERVICE_STOPPED) {
            ControlService(service_.get(), SERVICE_CONTROL_STOP, &status);
            wait_for_state(SERVICE_STOPPED);
        }
        EXPECT_TRUE(DeleteService(service_.get())) << platform::last_error_text();
    }

    // A failed query gives 0, which matches no SERVICE_* state (SERVICE_STOPPED is 1).
    // wait_for_state therefore keeps polling instead of matching by accident.
    DWORD current_state() const {
        SERVICE_STATUS_PROCESS status{};
        DWORD needed = 0;
        if (!QueryServiceStatusEx(service_.get(), SC_STATUS_PROCESS_INFO, reinterpret_cast<BYTE*>(&status),
                                  sizeof status, &needed)) {
            return 0;
        }
        return status.dwCurrentState;
    }

    // The failure result is ignored. The status was zero-initialised, so a failed query reads as
    // PID 0.
    DWORD current_pid() const {
        SERVICE_STATUS_PROCESS status{};
        DWORD needed = 0;
        QueryServiceStatusEx(service_.get(), SC_STATUS_PROCESS_INFO, reinterpret_cast<BYTE*>(&status), sizeof status,
                             &needed);
        return status.dwProcessId;
    }

    // Polls every 20 ms and returns true as soon as the state matches, or false once 10 s have
    // passed. The tests assert on the result; TearDown does not.
    bool wait_for_state(DWORD state) const {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (current_state() != state) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            std::this_thread::sleep_for(20ms);
        }
        return true;
    }

    // The first call only learns the size needed. The buffer is made of 8-byte words so the struct
    // is aligned, rounded up plus one spare word. For example, needed 100 gives (100+7)/8+1 = 14
    // words, which is 112 bytes.
    DWORD configured_start_type() const {
        DWORD needed = 0;
        QueryServiceConfigW(service_.get(), nullptr, 0, &needed);
        std::vector<std::uint64_t> buffer((needed + 7) / 8 + 1);
        auto* config = reinterpret_cast<QUERY_SERVICE_CONFIGW*>(buffer.data());
        EXPECT_TRUE(QueryServiceConfigW(service_.get(), config, needed, &needed)) << platform::last_error_text();
        return config->dwStartType;
    }

    // Whether this system keeps the delayed-start flag at all.
    bool delayed_start_supported() const {
        // Succeeds only where the system has the delayed-start configuration level, whatever the
        // flag's value.
        SERVICE_DELAYED_AUTO_START_INFO info{};
        DWORD needed = 0;
        return QueryServiceConfig2W(service_.get(), SERVICE_CONFIG_DELAYED_AUTO_START_INFO,
                                    reinterpret_cast<BYTE*>(&info), sizeof info, &needed) != 0;
    }

    // The PID suffix keeps parallel test processes apart. The prefix is the one the listing test
    // skips for services in flux.
    const std::string name_ = "PelloraTest" + std::to_string(GetCurrentProcessId());
    // Display names must be unique too.
    const std::string display_name_ =
        "Pellora \xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88 " + std::to_string(GetCurrentProcessId());
    const std::string description_ = "Started and stopped by the control tests";
    std::wstring binary_path_;
    // Members are destroyed in reverse order, so service_ closes before manager_.
    platform::ServiceHandle manager_;
    platform::ServiceHandle service_;
};

// A freshly created service is expected to read back what CreateServiceW was given, with no
// process yet.
TEST_F(TestService, ListedWithItsConfiguration) {
    const auto info = find_service(name_);
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->display_name, display_name_);
    EXPECT_EQ(info->status, ServiceState::Stopped);
    EXPECT_EQ(info->pid, 0u);
    EXPECT_EQ(info->startup, ServiceStartType::Manual);
    EXPECT_EQ(info->binary_path, platform::narrow(binary_path_));
    EXPECT_EQ(info->account, "LocalSystem");
    EXPECT_EQ(info->description, description_);
}

TEST_F(TestService, StartStopRestart) {
    auto done = control_service(name_, ServiceOp::Start);
    ASSERT_TRUE(done.ok()) << done.error();
    ASSERT_TRUE(wait_for_state(SERVICE_RUNNING));
    const auto running = find_service(name_);
    ASSERT_TRUE(running.has_value());
    EXPECT_EQ(running->status, ServiceState::Running);
    // The PID in the listing must be the one the manager reports for the running service.
    EXPECT_EQ(running->pid, current_pid());
    EXPECT_NE(running->pid, 0u);

    // Restart of a running service: a new process.
    const DWORD first_pid = current_pid();
    // Restart must stop the old process and start a new one, so the PID is expected to change.
    done = control_service(name_, ServiceOp::Restart);
    ASSERT_TRUE(done.ok()) << done.error();
    ASSERT_TRUE(wait_for_state(SERVICE_RUNNING));
    EXPECT_NE(current_pid(), first_pid);

    done = control_service(name_, ServiceOp::Stop);
    ASSERT_TRUE(done.ok()) << done.error();
    ASSERT_TRUE(wait_for_state(SERVICE_STOPPED));
    const auto stopped = find_service(name_);
    ASSERT_TRUE(stopped.has_value());
    EXPECT_EQ(stopped->status, ServiceState::Stopped);
    EXPECT_EQ(stopped->pid, 0u);

    // Restart of a stopped service: the failed stop goes unseen and the start is made.
    done = control_service(name_, ServiceOp::Restart);
    // Succeeds although stopping first fails, because the service was already stopped.
    ASSERT_TRUE(done.ok()) << done.error();
    EXPECT_TRUE(wait_for_state(SERVICE_RUNNING));
}

// Each error is the operation's own prefix followed by the system's text for the code it met.
TEST_F(TestService, RefusedRequestsCarryTheSystemsError) {
    auto done = control_service(name_, ServiceOp::Stop);
    EXPECT_EQ(done.error(), "サービス停止失敗: " + platform::system_error_text(ERROR_SERVICE_NOT_ACTIVE));

    ASSERT_TRUE(control_service(name_, ServiceOp::Start).ok());
    ASSERT_TRUE(wait_for_state(SERVICE_RUNNING));
    done = control_service(name_, ServiceOp::Start);
    EXPECT_EQ(done.error(), "サービス開始失敗: " + platform::system_error_text(ERROR_SERVICE_ALREADY_RUNNING));
    ASSERT_TRUE(control_service(name_, ServiceOp::Stop).ok());
    ASSERT_TRUE(wait_for_state(SERVICE_STOPPED));

    // Restart fails with the restart prefix and the disabled error, not the stop prefix: the stop
    // that fails on the stopped service does not surface.
    ASSERT_TRUE(set_service_start_type(name_, ServiceStartType::Disabled).ok());
    done = control_service(name_, ServiceOp::Start);
    EXPECT_EQ(done.error(), "サービス開始失敗: " + platform::system_error_text(ERROR_SERVICE_DISABLED));
    done = control_service(name_, ServiceOp::Restart);
    EXPECT_EQ(done.error(), "サービス再起動失敗: " + platform::system_error_text(ERROR_SERVICE_DISABLED));
}

TEST_F(TestService, StartTypesReadBack) {
    // Setting AutoDelayed once and then querying decides which listed type the delayed case
    // expects. EXPECT is used because ASSERT cannot return a bool from a lambda.
    const bool delayed_kept = [&] {
        EXPECT_TRUE(set_service_start_type(name_, ServiceStartType::AutoDelayed).ok());
        return delayed_start_supported();
    }();
    struct Case {
        ServiceStartType requested;
        DWORD configured;
        ServiceStartType listed;
    };
    // Delayed start is a separate flag, so its configured type is still SERVICE_AUTO_START. Ending
    // on Auto sets the value the refused Unknown request must leave in place.
    const Case cases[] = {
        {ServiceStartType::Auto, SERVICE_AUTO_START, ServiceStartType::Auto},
        // Where the system has no delayed-start setting the request still succeeds and the
        // service reads back as automatic.
        {ServiceStartType::AutoDelayed, SERVICE_AUTO_START,
         delayed_kept ? ServiceStartType::AutoDelayed : ServiceStartType::Auto},
        {ServiceStartType::Manual, SERVICE_DEMAND_START, ServiceStartType::Manual},
        {ServiceStartType::Disabled, SERVICE_DISABLED, ServiceStartType::Disabled},
        {ServiceStartType::Auto, SERVICE_AUTO_START, ServiceStartType::Auto},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.requested));
        const auto done = set_service_start_type(name_, c.requested);
        ASSERT_TRUE(done.ok()) << done.error();
        // This reads the raw configuration directly, apart from enum_services, so the setter is
        // checked against the system and not only against the listing.
        EXPECT_EQ(configured_start_type(), c.configured);
        const auto info = find_service(name_);
        ASSERT_TRUE(info.has_value());
        EXPECT_EQ(info->startup, c.listed);
    }

    // Unknown is refused once the service is open, and nothing changes.
    const auto refused = set_service_start_type(name_, ServiceStartType::Unknown);
    // Here the service exists and opens, so the type check gives its own message. In ServiceErrors
    // the open fails first.
    EXPECT_EQ(refused.error(), "無効なスタートアップ種別です");
    EXPECT_EQ(configured_start_type(), static_cast<DWORD>(SERVICE_AUTO_START));
}

TEST(ServiceErrors, MissingServiceGivesTheOpenFailures) {
    // An undecodable byte shows as U+FFFD in the text; a NUL inside a name opens nothing.
    const std::pair<std::string, std::string> names[] = {
        {"PelloraNoSuchService", "PelloraNoSuchService"},
        {"no such \xFF service", "no such \xEF\xBF\xBD service"},
        {"", ""},
        {std::string("RpcSs\0x", 7), std::string("RpcSs\0x", 7)},
    };
    // Each name goes through every operation. `shown` is the name as the message is expected to
    // render it.
    for (const auto& [name, shown] : names) {
        SCOPED_TRACE(shown);
        // The open failure message is the same for all three operations, unlike the per-operation
        // prefixes in RefusedRequestsCarryTheSystemsError.
        for (ServiceOp op : {ServiceOp::Start, ServiceOp::Stop, ServiceOp::Restart}) {
            EXPECT_EQ(control_service(name, op).error(),
                      "サービス '" + shown + "' を開けませんでした (管理者権限が必要です)");
        }
        // The open failure comes first, for Unknown as well.
        for (ServiceStartType type : {ServiceStartType::Auto, ServiceStartType::Manual, ServiceStartType::Unknown}) {
            // Including Unknown shows the open is tried before the start type is checked.
            EXPECT_EQ(set_service_start_type(name, type).error(), "設定変更には管理者権限が必要です (" + shown + ")");
        }
    }
}

}  // namespace
