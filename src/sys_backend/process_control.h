#pragma once
// Operations on one process named by its PID: read and set its CPU affinity, set its priority
// class, end it. Each opens the process with the one access right its call needs and closes it
// again before returning; failures come back as the Japanese text the status line shows.
#include <cstdint>

#include "platform/result.h"

namespace sys_backend {

// The priority the Processes view's submenu sends, by index. The order is the menu's, not that
// of the Windows constants.
enum class PriorityClass : std::uint8_t { Idle, BelowNormal, Normal, AboveNormal, High, Realtime };

// The Windows priority-class constant (IDLE_PRIORITY_CLASS ...) for a class.
std::uint32_t priority_class_constant(PriorityClass priority);

// Bit i stands for logical processor i.
struct AffinityMasks {
    std::uint64_t process_mask = 0;
    std::uint64_t system_mask = 0;
};

platform::Result<AffinityMasks> get_process_affinity(std::uint32_t pid);

// Returns once the system has accepted the request; the process may live on for a moment.
platform::Status terminate_process(std::uint32_t pid);

// The mask goes to the system as it is: the affinity dialog offers only processors of the
// system mask. Mask 0 is refused without opening the process.
platform::Status set_process_affinity(std::uint32_t pid, std::uint64_t mask);

platform::Status set_process_priority(std::uint32_t pid, PriorityClass priority);

}  // namespace sys_backend
