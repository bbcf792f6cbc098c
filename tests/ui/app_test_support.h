#pragma once
// What the tests of the application object share: a clean test double and a settings folder
// of their own.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "support/fake_backend/fake_control.h"
#include "support/fake_backend/fake_probes.h"
#include "support/fake_backend/fake_sample.h"
#include "support/fake_backend/fake_sessions.h"
#include "support/fake_backend/fake_windows.h"

inline void reset_fake_backend() {
    fake_sample::reset();
    fake_probes::reset();
    fake_sessions::reset();
    fake_control::reset();
    fake_windows::reset();
}

// An empty folder named after the running test, made anew.
inline std::filesystem::path fresh_test_dir(std::string_view prefix) {
    const auto* unit = ::testing::UnitTest::GetInstance();
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                (std::string(prefix) + std::to_string(unit->random_seed()) + "_" +
                                 unit->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}
