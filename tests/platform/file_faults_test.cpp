#include "platform/file_faults.h"

#include <gtest/gtest.h>

#include <cstdint>

using platform::FaultAction;
using platform::FileFault;

namespace {

// What each system error met on the settings file leads to: while reading it at start (with
// time left to wait, and once the wait is over) and while renaming a save's new file over it
// (with tries left, and after the last).
TEST(FileFaults, EachErrorLeadsToRetryGiveUpOrSkip) {
    constexpr auto R = FaultAction::Retry;
    constexpr auto G = FaultAction::GiveUp;
    constexpr auto S = FaultAction::SkipSaves;
    const struct {
        std::uint32_t code;
        FileFault fault;
        FaultAction read_waiting, read_done, replace_trying, replace_done;
    } cases[] = {
        {2, FileFault::Missing, G, G, G, G},   // ERROR_FILE_NOT_FOUND: defaults, created by the next save
        {3, FileFault::Missing, G, G, G, G},   // ERROR_PATH_NOT_FOUND
        {32, FileFault::Held, R, S, R, G},     // ERROR_SHARING_VIOLATION
        {33, FileFault::Held, R, S, R, G},     // ERROR_LOCK_VIOLATION
        {5, FileFault::Denied, S, S, R, G},    // ERROR_ACCESS_DENIED: closed to us, or (rename) a handle open
        {1, FileFault::Other, S, S, G, G},     // ERROR_INVALID_FUNCTION
        {50, FileFault::Other, S, S, G, G},    // ERROR_NOT_SUPPORTED: a device at the name
        {123, FileFault::Other, S, S, G, G},   // ERROR_INVALID_NAME
        {1175, FileFault::Other, S, S, G, G},  // ERROR_UNABLE_TO_REMOVE_REPLACED: only replacing files gives it
        {112, FileFault::Other, S, S, G, G},   // ERROR_DISK_FULL
        {0x1F, FileFault::Other, S, S, G, G},  // ERROR_GEN_FAILURE
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(platform::file_fault_of_win32(c.code), c.fault);
        EXPECT_EQ(platform::on_read_fault(c.fault, true), c.read_waiting);
        EXPECT_EQ(platform::on_read_fault(c.fault, false), c.read_done);
        EXPECT_EQ(platform::on_replace_fault(c.fault, true), c.replace_trying);
        EXPECT_EQ(platform::on_replace_fault(c.fault, false), c.replace_done);
    }
}

}  // namespace
