// Launching against the real shell: copies of this test program record how they were started.
#include "sys_backend/launch.h"

#include <windows.h>
#include <shellapi.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "platform/win/handles.h"
#include "platform/win/wide.h"
#include "win/control/control_helper.h"

using sys_backend::open_file_location;
using sys_backend::run_new_task;

namespace {

using namespace std::chrono_literals;
using control_test::ScratchDir;

// A copy of this program that records its command line and exits, at `dir\sub\pellora-record.exe`.
std::wstring place_recorder(const ScratchDir& dir, std::wstring_view sub) {
    const std::wstring folder = dir.file(sub);
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring exe = folder + L"\\" + std::wstring(control_test::kRecordCopyName);
    EXPECT_TRUE(CopyFileW(control_test::self_path().c_str(), exe.c_str(), FALSE));
    return exe;
}

TEST(RunNewTask, StartsTheFileWithItsParameters) {
    const ScratchDir dir(L"pellora-launch");
    const std::string quoted = platform::narrow(place_recorder(dir, L"with blanks"));
    const std::string plain = platform::narrow(place_recorder(dir, L"plain"));
    struct Case {
        std::string typed;
        std::string exe;
        std::string parameters;  // what follows the program's name on its command line
    };
    const Case cases[] = {
        {"  \"" + quoted + "\"  -x  \"a b\"  ", quoted, "-x  \"a b\""},
        {plain, plain, ""},
        {plain + "\xE3\x80\x80/y", plain, "/y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::wstring record = platform::widen(c.exe) + L".txt";
        DeleteFileW(record.c_str());
        const auto started = run_new_task(c.typed, false);
        ASSERT_TRUE(started.ok()) << started.error();
        const std::optional<std::string> line = control_test::wait_for_file(record, 20s);
        ASSERT_TRUE(line.has_value()) << "the program did not run";
        // The shell quotes the program's path its own way; what follows it is the parameters.
        const std::size_t exe_at = line->find(c.exe);
        ASSERT_NE(exe_at, std::string::npos) << *line;
        std::string rest = line->substr(exe_at + c.exe.size());
        if (!rest.empty() && rest.front() == '"') rest.erase(0, 1);
        if (!rest.empty() && rest.front() == ' ') rest.erase(0, 1);
        EXPECT_EQ(rest, c.parameters) << *line;
    }
}

// The code ShellExecuteW gives for the file as the operation passes it.
std::intptr_t shell_execute_code(const std::string& file) {
    const std::wstring wide = platform::widen(file);
    return reinterpret_cast<std::intptr_t>(ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr,
                                                         SW_SHOWNORMAL));
}

TEST(RunNewTask, FailuresNameTheFileAndTheCode) {
    const ScratchDir dir(L"pellora-launch");
    const std::string missing = platform::narrow(dir.file(L"no such program.exe"));
    struct Case {
        std::string typed;
        std::string file;  // as split, as the text shows it
    };
    const Case cases[] = {
        {"\"" + missing + "\" /x", missing},
        // Unclosed quote: the file runs to the first blank, quote included.
        {"\"" + missing, std::string("\"") + missing.substr(0, missing.find(' '))},
        {"\"\"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::intptr_t code = shell_execute_code(c.file);
        ASSERT_LE(code, 32);
        const auto started = run_new_task(c.typed, false);
        ASSERT_FALSE(started.ok());
        EXPECT_EQ(started.error(),
                  std::string("'") + c.file + "' の起動に失敗しました (コード: " + std::to_string(code) + ")");
    }
}

TEST(RunNewTask, BlankInputStartsNothing) {
    for (const char* blank : {"", "   ", "\t\xE3\x80\x80\r\n"}) {
        SCOPED_TRACE(blank);
        EXPECT_EQ(run_new_task(blank, false).error(), "コマンドまたはパスを入力してください");
        EXPECT_EQ(run_new_task(blank, true).error(), "コマンドまたはパスを入力してください");
    }
}

std::set<DWORD> explorer_pids() {
    std::set<DWORD> pids;
    platform::UniqueHandle snap(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32W e{};
    e.dwSize = sizeof e;
    for (BOOL more = snap && Process32FirstW(snap.get(), &e); more; more = Process32NextW(snap.get(), &e)) {
        if (_wcsicmp(e.szExeFile, L"explorer.exe") == 0) pids.insert(e.th32ProcessID);
    }
    return pids;
}

// An explorer.exe in the current folder (and so in the search CreateProcessW would make) is
// never the one started.
TEST(OpenFileLocation, StartsTheWindowsFoldersExplorerOnly) {
    const ScratchDir dir(L"pellora-launch");
    const std::wstring planted = dir.file(control_test::kPlantedExplorerName);
    ASSERT_TRUE(CopyFileW(control_test::self_path().c_str(), planted.c_str(), FALSE));
    wchar_t previous[MAX_PATH + 1];
    ASSERT_NE(GetCurrentDirectoryW(MAX_PATH + 1, previous), 0u);
    ASSERT_TRUE(SetCurrentDirectoryW(dir.path().c_str()));
    const std::set<DWORD> before = explorer_pids();

    const auto opened = open_file_location(platform::narrow(control_test::self_path()));
    SetCurrentDirectoryW(previous);
    EXPECT_TRUE(opened.ok()) << opened.error();
    EXPECT_FALSE(control_test::wait_for_file(planted + L".txt", 5s).has_value()) << "the planted explorer.exe ran";

    // The Explorer window it opened is not this test's to keep.
    for (DWORD pid : explorer_pids()) {
        if (before.count(pid)) continue;
        platform::UniqueHandle process(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid));
        if (process && TerminateProcess(process.get(), 0)) WaitForSingleObject(process.get(), 5'000);
    }
}

TEST(OpenFileLocation, BlankPathStartsNothing) {
    for (const char* blank : {"", " \t ", "\xE3\x80\x80"}) {
        SCOPED_TRACE(blank);
        EXPECT_EQ(open_file_location(blank).error(), "このプロセスの実行ファイルパスを取得できません");
    }
}

}  // namespace
