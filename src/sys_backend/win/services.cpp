// Win32 services through the service control manager. Every failure branch reads the system
// error text first, while the handles are still open; the handle owners close them on every path.
#include "sys_backend/services.h"

#include <windows.h>
#include <winsvc.h>

#include <string>
#include <vector>

#include "platform/text.h"
#include "platform/win/handles.h"
#include "platform/win/system_error.h"
#include "platform/win/wide.h"

namespace sys_backend {

namespace {

// A buffer for a query that reports its own size. The records written into it hold pointers,
// so it is kept pointer-aligned; the system is told the byte count it asked for.
class QueryBuffer {
public:
    explicit QueryBuffer(DWORD bytes)
        : words_((bytes + sizeof(std::uint64_t) - 1) / sizeof(std::uint64_t)), bytes_(bytes) {}
    template <class T>
    T* as() {
        return reinterpret_cast<T*>(words_.data());
    }
    BYTE* bytes() { return reinterpret_cast<BYTE*>(words_.data()); }
    DWORD size() const { return bytes_; }

private:
    std::vector<std::uint64_t> words_;
    DWORD bytes_;
};

platform::ServiceHandle open_manager() {
    return platform::ServiceHandle(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ENUMERATE_SERVICE));
}

// A name with a NUL inside would reach the system cut short and could name another service;
// such a name opens nothing.
platform::ServiceHandle open_service(SC_HANDLE manager, std::string_view name, DWORD access) {
    if (name.find('\0') != std::string_view::npos) return {};
    return platform::ServiceHandle(OpenServiceW(manager, platform::widen(name).c_str(), access));
}

// Startup type, binary path and account from the configuration; the delayed-start flag only
// matters for automatic services. Anything that cannot be read keeps its default.
void read_configuration(SC_HANDLE service, ServiceInfo& info) {
    DWORD needed = 0;
    QueryServiceConfigW(service, nullptr, 0, &needed);
    if (needed == 0) return;
    QueryBuffer buffer(needed);
    auto* config = buffer.as<QUERY_SERVICE_CONFIGW>();
    if (!QueryServiceConfigW(service, config, buffer.size(), &needed)) return;

    std::optional<std::uint32_t> delayed;
    if (config->dwStartType == SERVICE_AUTO_START) {
        SERVICE_DELAYED_AUTO_START_INFO flag{};
        DWORD flag_needed = 0;
        if (QueryServiceConfig2W(service, SERVICE_CONFIG_DELAYED_AUTO_START_INFO, reinterpret_cast<BYTE*>(&flag),
                                 sizeof flag, &flag_needed)) {
            delayed = static_cast<std::uint32_t>(flag.fDelayedAutostart);
        }
    }
    info.startup = service_start_type_from_win(config->dwStartType, delayed);
    info.binary_path = wide_ptr_to_string(config->lpBinaryPathName);
    info.account = wide_ptr_to_string(config->lpServiceStartName);
}

void read_description(SC_HANDLE service, ServiceInfo& info) {
    DWORD needed = 0;
    QueryServiceConfig2W(service, SERVICE_CONFIG_DESCRIPTION, nullptr, 0, &needed);
    if (needed == 0) return;
    QueryBuffer buffer(needed);
    if (!QueryServiceConfig2W(service, SERVICE_CONFIG_DESCRIPTION, buffer.bytes(), buffer.size(), &needed)) return;
    info.description = wide_ptr_to_string(buffer.as<SERVICE_DESCRIPTIONW>()->lpDescription);
}

ServiceInfo service_from_entry(SC_HANDLE manager, const ENUM_SERVICE_STATUS_PROCESSW& entry) {
    ServiceInfo info;
    info.name = wide_ptr_to_string(entry.lpServiceName);
    info.display_name = wide_ptr_to_string(entry.lpDisplayName);
    info.status = service_state_from_win(entry.ServiceStatusProcess.dwCurrentState);
    info.pid = entry.ServiceStatusProcess.dwProcessId;
    // The name as the system gave it, not a round trip through UTF-8 that could change it.
    const platform::ServiceHandle service(OpenServiceW(manager, entry.lpServiceName, SERVICE_QUERY_CONFIG));
    if (!service) return info;
    read_configuration(service.get(), info);
    read_description(service.get(), info);
    return info;
}

platform::Status stop_service(SC_HANDLE service) {
    SERVICE_STATUS status{};
    if (!ControlService(service, SERVICE_CONTROL_STOP, &status)) {
        const std::string error = platform::last_error_text();
        return platform::fail("サービス停止失敗: " + error);
    }
    return platform::ok();
}

bool start_service(SC_HANDLE service) { return StartServiceW(service, 0, nullptr) != 0; }

// How long a restart gives the service to stop before it is started again.
constexpr DWORD kRestartPauseMs = 350;

}  // namespace

platform::Result<std::vector<ServiceInfo>> enum_services() {
    const platform::ServiceHandle manager = open_manager();
    if (!manager) {
        const std::string error = platform::last_error_text();
        return platform::fail("SCM接続エラー: " + error);
    }

    // The size query fails by design; only the byte count matters.
    DWORD needed = 0;
    DWORD returned = 0;
    DWORD resume = 0;
    EnumServicesStatusExW(manager.get(), SC_ENUM_PROCESS_INFO, SERVICE_WIN32, SERVICE_STATE_ALL, nullptr, 0, &needed,
                          &returned, &resume, nullptr);
    std::vector<ServiceInfo> services;
    if (needed == 0) return services;

    // One filling call with exactly that buffer: a list that grew in between is an error the
    // user can retry, not a loop.
    QueryBuffer buffer(needed);
    returned = 0;
    resume = 0;
    if (!EnumServicesStatusExW(manager.get(), SC_ENUM_PROCESS_INFO, SERVICE_WIN32, SERVICE_STATE_ALL, buffer.bytes(),
                               buffer.size(), &needed, &returned, &resume, nullptr)) {
        const std::string error = platform::last_error_text();
        return platform::fail("サービス列挙エラー: " + error);
    }

    const auto* entries = buffer.as<ENUM_SERVICE_STATUS_PROCESSW>();
    services.reserve(returned);
    for (DWORD i = 0; i < returned; ++i) services.push_back(service_from_entry(manager.get(), entries[i]));
    sort_services(services);
    return services;
}

platform::Status control_service(std::string_view name, ServiceOp op) {
    const platform::ServiceHandle manager = open_manager();
    if (!manager) {
        const std::string error = platform::last_error_text();
        return platform::fail("SCM接続失敗 (管理者権限を確認してください): " + error);
    }
    const platform::ServiceHandle service =
        open_service(manager.get(), name, SERVICE_QUERY_STATUS | SERVICE_START | SERVICE_STOP);
    if (!service) {
        return platform::fail("サービス '" + platform::sanitize_utf8(name) +
                              "' を開けませんでした (管理者権限が必要です)");
    }

    switch (op) {
    case ServiceOp::Start:
        if (!start_service(service.get())) {
            const std::string error = platform::last_error_text();
            return platform::fail("サービス開始失敗: " + error);
        }
        return platform::ok();
    case ServiceOp::Stop: return stop_service(service.get());
    case ServiceOp::Restart:
        // A service that is not running gets started all the same.
        (void)stop_service(service.get());
        Sleep(kRestartPauseMs);
        if (!start_service(service.get())) {
            const std::string error = platform::last_error_text();
            return platform::fail("サービス再起動失敗: " + error);
        }
        return platform::ok();
    }
    return platform::fail("サービス開始失敗: " + platform::system_error_text(ERROR_INVALID_PARAMETER));
}

platform::Status set_service_start_type(std::string_view name, ServiceStartType type) {
    const platform::ServiceHandle manager = open_manager();
    if (!manager) {
        const std::string error = platform::last_error_text();
        return platform::fail("SCM接続失敗: " + error);
    }
    const platform::ServiceHandle service = open_service(manager.get(), name, SERVICE_ALL_ACCESS);
    if (!service) return platform::fail("設定変更には管理者権限が必要です (" + platform::sanitize_utf8(name) + ")");

    const std::optional<std::uint32_t> start_type = service_start_type_to_win(type);
    if (!start_type) return platform::fail("無効なスタートアップ種別です");
    if (!ChangeServiceConfigW(service.get(), SERVICE_NO_CHANGE, *start_type, SERVICE_NO_CHANGE, nullptr, nullptr,
                              nullptr, nullptr, nullptr, nullptr, nullptr)) {
        const std::string error = platform::last_error_text();
        return platform::fail("スタートアップ変更失敗: " + error);
    }
    if (type == ServiceStartType::Auto || type == ServiceStartType::AutoDelayed) {
        // Systems without the delayed-start setting refuse this; the start type has been set.
        SERVICE_DELAYED_AUTO_START_INFO delayed{};
        delayed.fDelayedAutostart = type == ServiceStartType::AutoDelayed ? TRUE : FALSE;
        ChangeServiceConfig2W(service.get(), SERVICE_CONFIG_DELAYED_AUTO_START_INFO, &delayed);
    }
    return platform::ok();
}

}  // namespace sys_backend
