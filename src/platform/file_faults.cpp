#include "platform/file_faults.h"

namespace platform {
namespace {

// The Win32 error numbers this needs, as winerror.h has them (no Windows header here).
constexpr std::uint32_t kFileNotFound = 2;
constexpr std::uint32_t kPathNotFound = 3;
constexpr std::uint32_t kAccessDenied = 5;
constexpr std::uint32_t kSharingViolation = 32;
constexpr std::uint32_t kLockViolation = 33;

}  // namespace

FileFault file_fault_of_win32(std::uint32_t code) {
    switch (code) {
    case kFileNotFound:
    case kPathNotFound: return FileFault::Missing;
    case kSharingViolation:
    case kLockViolation: return FileFault::Held;
    case kAccessDenied: return FileFault::Denied;
    default: return FileFault::Other;
    }
}

FaultAction on_read_fault(FileFault fault, bool time_left) {
    switch (fault) {
    case FileFault::Missing: return FaultAction::GiveUp;  // the defaults; the next save creates the file
    case FileFault::Held: return time_left ? FaultAction::Retry : FaultAction::SkipSaves;
    case FileFault::Denied:
    case FileFault::Other: return FaultAction::SkipSaves;
    }
    return FaultAction::SkipSaves;
}

FaultAction on_replace_fault(FileFault fault, bool tries_left) {
    const bool passing = fault == FileFault::Held || fault == FileFault::Denied;
    return passing && tries_left ? FaultAction::Retry : FaultAction::GiveUp;
}

}  // namespace platform
