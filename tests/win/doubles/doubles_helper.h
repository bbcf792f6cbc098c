#pragma once
// What the tests against the doubles share: an environment variable set for the life of a
// test (the doubles read theirs in every process, children included) and scratch files.
#include <windows.h>

#include <string>

namespace doubles_test {

class ScopedEnvironment {
public:
    ScopedEnvironment(const wchar_t* name, const std::wstring& value) : name_(name) {
        SetEnvironmentVariableW(name, value.c_str());
    }
    ~ScopedEnvironment() { SetEnvironmentVariableW(name_, nullptr); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const wchar_t* name_;
};

// A path in the temporary folder, unique to this process and `stem`.
inline std::wstring temp_path(const std::wstring& stem) {
    wchar_t folder[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, folder);
    return std::wstring(folder) + stem + L"-" + std::to_wstring(GetCurrentProcessId()) + L".txt";
}

}  // namespace doubles_test
