#pragma once
// This test program doubles as the child that the sysinfo tests start: run with the marker as
// its first argument it plays a role (before the test main runs) and exits.
//   idle MS [anything...]   sleeps MS milliseconds; the extra arguments are only looked at
//   spin MS                 keeps one CPU busy for MS milliseconds
#include <windows.h>

#include <string>
#include <vector>

#include "platform/win/handles.h"
#include "support/own_handle_count.h"

inline constexpr char kSysinfoHelperMarker[] = "--pellora-sysinfo-helper";

// This program's own path, in UTF-8.
std::string test_program_path();

// A child started by a test; ended and waited for when it goes out of scope.
struct Child {
    platform::UniqueHandle process;
    DWORD pid = 0;
    ~Child();
    Child() = default;
    Child(Child&&) = default;
    Child& operator=(Child&&) = default;
};

// Starts this program in `role` (its arguments after the marker), with `priority_class` as its
// creation flag (0: the default). An empty Child when it cannot be started.
Child start_helper(const std::vector<std::string>& role, DWORD priority_class = 0);
