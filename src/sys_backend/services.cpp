#include "sys_backend/services.h"

#include "platform/sort_keys.h"
#include "platform/text.h"

namespace sys_backend {

std::string wide_ptr_to_string(const char16_t* text) {
    if (text == nullptr) return {};
    return platform::utf16_to_utf8(std::u16string_view(text));
}

bool lowercase_less(std::string_view a, std::string_view b) {
    // std::string compares as unsigned bytes (char_traits<char>::lt), so this is the byte order
    // of the UTF-8 forms whatever the signedness of char.
    return platform::to_lower(a) < platform::to_lower(b);
}

void sort_services(std::vector<ServiceInfo>& services) {
    // Lower-case every name once rather than twice per comparison; the order is lowercase_less's.
    std::vector<std::string> keys;
    platform::sort_by_keys(services, platform::lowered_keys(keys, services, &ServiceInfo::name), false);
}

ServiceState service_state_from_win(std::uint32_t current_state) {
    switch (current_state) {
    case 4: return ServiceState::Running;       // SERVICE_RUNNING
    case 2: return ServiceState::StartPending;  // SERVICE_START_PENDING
    case 3: return ServiceState::StopPending;   // SERVICE_STOP_PENDING
    case 7: return ServiceState::Paused;        // SERVICE_PAUSED
    case 1: return ServiceState::Stopped;       // SERVICE_STOPPED
    default: return ServiceState::Unknown;      // continue and pause pending among them
    }
}

ServiceStartType service_start_type_from_win(std::uint32_t start_type, std::optional<std::uint32_t> delayed_flag) {
    switch (start_type) {
    case 2:  // SERVICE_AUTO_START
        return delayed_flag.value_or(0) != 0 ? ServiceStartType::AutoDelayed : ServiceStartType::Auto;
    case 3: return ServiceStartType::Manual;    // SERVICE_DEMAND_START
    case 4: return ServiceStartType::Disabled;  // SERVICE_DISABLED
    default: return ServiceStartType::Unknown;  // boot and system start: drivers' types
    }
}

std::optional<std::uint32_t> service_start_type_to_win(ServiceStartType type) {
    switch (type) {
    case ServiceStartType::Auto:
    case ServiceStartType::AutoDelayed: return 2;
    case ServiceStartType::Manual: return 3;
    case ServiceStartType::Disabled: return 4;
    case ServiceStartType::Unknown: break;
    }
    return std::nullopt;
}

}  // namespace sys_backend
