#pragma once
// Win32 services: the list with state, process and configuration, starting, stopping and
// restarting one, and changing its start type. Requests are made with the rights of the user
// who runs the program; nothing asks for elevation.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"
#include "sys_backend/records.h"

namespace sys_backend {

// Every Win32 service, sorted by `name` with lowercase_less (stable: names equal after
// lower-casing keep the system's order). A service whose configuration cannot be read is still
// listed, with startup Unknown and empty path, account and description. Runs on a worker
// thread; it shares nothing with the other operations.
platform::Result<std::vector<ServiceInfo>> enum_services();

// Success means the service manager accepted the request; nothing waits for the new state.
// Restart asks for a stop (its failure unseen), pauses 350 ms on the calling thread, then starts.
platform::Status control_service(std::string_view name, ServiceOp op);

// Auto and AutoDelayed also set the delayed-start flag (0 or 1; a refusal there is ignored);
// Manual and Disabled leave it alone. Unknown is refused once the service has been opened.
platform::Status set_service_start_type(std::string_view name, ServiceStartType type);

// A NUL-terminated UTF-16 text from the service manager as UTF-8: null gives "", an unpaired
// surrogate U+FFFD, nothing is trimmed.
std::string wide_ptr_to_string(const char16_t* text);
#ifdef _WIN32
// The Windows API's wchar_t is UTF-16 as well.
inline std::string wide_ptr_to_string(const wchar_t* text) {
    static_assert(sizeof(wchar_t) == sizeof(char16_t));
    return wide_ptr_to_string(reinterpret_cast<const char16_t*>(text));
}
#endif

// Orders by the UTF-8 bytes of the full Unicode lower-case forms; a prefix orders first.
bool lowercase_less(std::string_view a, std::string_view b);

// Sorts as enum_services returns its list.
void sort_services(std::vector<ServiceInfo>& services);

// dwCurrentState of a service's status.
ServiceState service_state_from_win(std::uint32_t current_state);

// dwStartType of a service's configuration, with the outcome of the delayed-start query:
// the flag when the query succeeded, nothing when it failed or was not made.
ServiceStartType service_start_type_from_win(std::uint32_t start_type, std::optional<std::uint32_t> delayed_flag);

// The dwStartType that a requested start type is written as; nothing for Unknown.
std::optional<std::uint32_t> service_start_type_to_win(ServiceStartType type);

}  // namespace sys_backend
