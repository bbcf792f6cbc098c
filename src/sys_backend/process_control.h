#pragma once
// Operations on one process: read and set its CPU affinity, set its priority class, end it.
// Each opens the process with the access right its call needs and closes it again before
// returning; failures come back as the Japanese text the status line shows.
//
// Windows hands a PID to a new process soon after the old one has ended, and the PID the user
// acts on comes from a sample that may be minutes old. So the operations that change a process
// are given the creation time that the sample saw beside the PID, and they leave a process
// alone whose creation time is another.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/result.h"

namespace sys_backend {

// The priority the Processes view's submenu sends, by index. The order is the menu's, not that
// of the Windows constants.
enum class PriorityClass : std::uint8_t { Idle, BelowNormal, Normal, AboveNormal, High, Realtime };

// The Windows priority-class constant (IDLE_PRIORITY_CLASS ...) for a class.
std::uint32_t priority_class_constant(PriorityClass priority);

// The class of a Windows priority-class constant; none for any other value (0 included).
std::optional<PriorityClass> priority_class_of_constant(std::uint32_t constant);

// The process an operation is meant for: its PID and its creation time as the sample read it
// (ProcessRow::creation_time, FILETIME ticks). Creation time 0 is unknown: the PID alone names it.
struct ProcessTarget {
    std::uint32_t pid = 0;
    std::uint64_t creation_time = 0;
};

// The text of every operation whose process has exited or whose PID now holds another process.
std::string process_gone_text(std::uint32_t pid);

// Bit i stands for logical processor i.
struct AffinityMasks {
    std::uint64_t process_mask = 0;
    std::uint64_t system_mask = 0;
};

platform::Result<AffinityMasks> get_process_affinity(std::uint32_t pid);

// Returns once the system has accepted the request; the process may live on for a moment.
platform::Status terminate_process(ProcessTarget target);

// The mask goes to the system as it is: the affinity dialog offers only processors of the
// system mask. Mask 0 is refused without opening the process.
platform::Status set_process_affinity(ProcessTarget target, std::uint64_t mask);

// Returns the class the process has afterwards, read back from the system: asked for
// real-time without the privilege for it, a process gets high instead, and the call still
// succeeds. Where the class cannot be read back, the class asked for.
platform::Result<PriorityClass> set_process_priority(ProcessTarget target, PriorityClass priority);

}  // namespace sys_backend
