// The settings file, file writes and local time against the real system (Wine 8).
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "config/config.h"
#include "monitor/history.h"
#include "monitor/perfmon.h"
#include "platform/file_write.h"
#include "platform/local_time.h"
#include "platform/win/file_dialogs.h"
#include "platform/win/handles.h"
#include "platform/win/known_folder.h"
#include "platform/win/system_error.h"
#include "platform/win/wide.h"

using config::AppConfig;
using config::Tab;
using config::Theme;
using config::config_dir;
using config::config_text;
using config::default_config;
using config::load_config;
using config::save_config;
using monitor::MonitorHistory;
using monitor::export_csv;

namespace {

namespace fs = std::filesystem;

bool ends_with_no_case(std::wstring_view text, std::wstring_view tail) {
    return text.size() >= tail.size() && _wcsicmp(text.substr(text.size() - tail.size()).data(), tail.data()) == 0;
}

TEST(ConfigDir, UnderTheRoamingFolder) {
    const auto roaming = platform::roaming_app_data_dir();
    ASSERT_TRUE(roaming.ok()) << roaming.error();
    const std::wstring dir = config_dir(roaming).wstring();
    EXPECT_EQ(dir, platform::widen(*roaming) + L"\\PelloraTaskManager");
    EXPECT_TRUE(ends_with_no_case(dir, L"\\AppData\\Roaming\\PelloraTaskManager")) << platform::narrow(dir);
    EXPECT_EQ(config_dir(platform::fail("none")).wstring(), L".\\PelloraTaskManager");
}

// A fresh folder with a Japanese name under the prefix's temporary folder.
class WinFiles : public testing::Test {
protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH + 1];
        ASSERT_NE(GetTempPathW(MAX_PATH + 1, temp), 0u);
        root_ = fs::path(temp) /
                (L"pellora_設定_" + platform::widen(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    static std::string read(const fs::path& path) {
        platform::UniqueHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                                OPEN_EXISTING, 0, nullptr));
        if (!file) return "<missing>";
        std::string bytes(1 << 16, '\0');
        DWORD got = 0;
        if (!ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr)) return "<unreadable>";
        bytes.resize(got);
        return bytes;
    }
    static void write(const fs::path& path, std::string_view bytes) {
        platform::UniqueHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        ASSERT_TRUE(file);
        DWORD put = 0;
        ASSERT_TRUE(WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr));
    }
    static std::string utf8(const fs::path& path) { return platform::narrow(path.wstring()); }

    fs::path root_;
};

TEST_F(WinFiles, SaveAndLoadConfig) {
    const fs::path dir = root_ / L"Roaming" / L"PelloraTaskManager";
    EXPECT_EQ(load_config(dir), default_config());
    EXPECT_FALSE(fs::exists(root_ / L"Roaming"));

    AppConfig c;
    c.theme = Theme::SakuraLight;
    c.active_tab = Tab::PerfMonitor;
    c.perfmon_enabled_ids = {"cpu_total", "watch_cpu_4321", "ディスク"};
    c.watched_pid = 4321;
    save_config(c, dir);
    // The exact bytes: line feeds stay line feeds.
    EXPECT_EQ(read(dir / L"config.json"), config_text(c));
    EXPECT_EQ(load_config(dir), c);

    // A longer file is replaced whole, and no temporary file is left beside it.
    write(dir / L"config.json", std::string(3000, ' ') + "{}");
    save_config(c, dir);
    EXPECT_EQ(read(dir / L"config.json"), config_text(c));
    EXPECT_FALSE(fs::exists(dir / L"config.json.tmp"));
}

TEST_F(WinFiles, FailedSavesKeepThePreviousFile) {
    // A plain file where the settings folder should be.
    write(root_ / L"PelloraTaskManager", "plain");
    save_config(default_config(), root_ / L"PelloraTaskManager");
    EXPECT_EQ(read(root_ / L"PelloraTaskManager"), "plain");

    // config.json held open without delete sharing: it cannot be replaced, and stays whole.
    AppConfig old;
    old.theme = Theme::CyberMatrix;
    save_config(old, root_);
    {
        platform::UniqueHandle held(CreateFileW((root_ / L"config.json").c_str(), GENERIC_READ, FILE_SHARE_READ,
                                                nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(held);
        save_config(default_config(), root_);
    }
    EXPECT_EQ(read(root_ / L"config.json"), config_text(old));
    EXPECT_FALSE(fs::exists(root_ / L"config.json.tmp"));
}

TEST_F(WinFiles, WriteFileBytesAndErrors) {
    const auto dialogs = platform::make_file_dialogs();
    const std::string path = utf8(root_ / L"スナップ.json");
    ASSERT_TRUE(dialogs->write_file(path, std::string(4000, 'x')).ok());
    const std::string bytes = "{\n  \"a\": \"日本\"\n}";
    const auto written = dialogs->write_file(path, bytes);
    ASSERT_TRUE(written.ok()) << written.error();
    EXPECT_EQ(read(root_ / L"スナップ.json"), bytes);
    ASSERT_TRUE(dialogs->write_file(path, "").ok());
    EXPECT_EQ(read(root_ / L"スナップ.json"), "");

    struct Case {
        std::string path;
        DWORD code;
    };
    platform::UniqueHandle held(CreateFileW((root_ / L"held.json").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0,
                                            nullptr));
    ASSERT_TRUE(held);
    const Case cases[] = {
        {utf8(root_ / L"missing" / L"x.json"), ERROR_PATH_NOT_FOUND},
        {utf8(root_ / L"held.json"), ERROR_SHARING_VIOLATION},
        {utf8(root_ / L"cut.json") + std::string(1, '\0') + "b", ERROR_INVALID_NAME},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto result = dialogs->write_file(c.path, bytes);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error(), platform::os_error_text(c.code));
        EXPECT_NE(result.error().find(" (os error " + std::to_string(c.code) + ")"), std::string::npos);
        // The CSV export writes through the same writer and says so in the same words.
        const auto exported = export_csv(MonitorHistory{}, c.path);
        ASSERT_FALSE(exported.ok());
        EXPECT_EQ(exported.error(), "CSV作成エラー: " + platform::os_error_text(c.code));
    }
    // Not the name cut short at the NUL.
    EXPECT_FALSE(fs::exists(root_ / L"cut.json"));
}

// Replacing a file whole, as the settings are saved: first save, replacement, a relative path,
// a held file, a read-only file; never a temporary file left behind.
TEST_F(WinFiles, ReplaceWholeFile) {
    const fs::path target = root_ / L"config.json";
    const fs::path temp = root_ / L"config.json.tmp";
    const std::string path = utf8(target);

    ASSERT_EQ(platform::replace_whole_file(path, "first"), std::nullopt);  // no file yet: moved into place
    EXPECT_EQ(read(target), "first");
    ASSERT_EQ(platform::replace_whole_file(path, "second"), std::nullopt);  // replaced
    EXPECT_EQ(read(target), "second");
    EXPECT_FALSE(fs::exists(temp));

    // A path relative to the current folder, as the settings folder "." gives it.
    wchar_t previous[MAX_PATH + 1];
    ASSERT_NE(GetCurrentDirectoryW(MAX_PATH + 1, previous), 0u);
    ASSERT_TRUE(SetCurrentDirectoryW(root_.c_str()));
    const auto relative = platform::replace_whole_file("config.json", "relative");
    SetCurrentDirectoryW(previous);
    ASSERT_EQ(relative, std::nullopt) << relative->text;
    EXPECT_EQ(read(target), "relative");

    // Held without sharing for the whole call: given up after the retries, the old file whole.
    {
        platform::UniqueHandle held(CreateFileW(target.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(held);
        const auto failed = platform::replace_whole_file(path, "held");
        ASSERT_TRUE(failed.has_value());
        EXPECT_EQ(failed->stage, platform::FileWriteStage::Replace);
        // A rename over a file open without delete sharing: access denied under Wine 8 (any
        // open handle refuses it there), or a sharing violation.
        EXPECT_TRUE(failed->text == platform::os_error_text(ERROR_SHARING_VIOLATION) ||
                    failed->text == platform::os_error_text(ERROR_ACCESS_DENIED))
            << failed->text;
    }
    EXPECT_EQ(read(target), "relative");
    EXPECT_FALSE(fs::exists(temp));

    // Held for a moment only, as a scanner does: a retry gets through.
    {
        HANDLE raw = CreateFileW(target.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(raw, INVALID_HANDLE_VALUE);
        std::thread release([raw, &temp] {
            for (int i = 0; i < 5'000 && !fs::exists(temp); ++i) Sleep(1);  // the save has begun
            Sleep(20);
            CloseHandle(raw);
        });
        const auto saved = platform::replace_whole_file(path, "after a retry");
        release.join();
        EXPECT_EQ(saved, std::nullopt) << saved->text;
    }
    EXPECT_EQ(read(target), "after a retry");

    // Read-only: left exactly as it is, although Wine would let a move replace it.
    ASSERT_TRUE(SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_READONLY));
    const auto refused = platform::replace_whole_file(path, "read-only");
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->text, platform::os_error_text(ERROR_ACCESS_DENIED));
    EXPECT_EQ(read(target), "after a retry");
    EXPECT_TRUE(GetFileAttributesW(target.c_str()) & FILE_ATTRIBUTE_READONLY);
    EXPECT_FALSE(fs::exists(temp));
    SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(LocalTime, AgreesWithTheSystemZone) {
    TIME_ZONE_INFORMATION zone{};
    const DWORD kind = GetTimeZoneInformation(&zone);
    ASSERT_NE(kind, TIME_ZONE_ID_INVALID);
    LONG bias = zone.Bias;
    if (kind == TIME_ZONE_ID_DAYLIGHT) bias += zone.DaylightBias;
    if (kind == TIME_ZONE_ID_STANDARD) bias += zone.StandardBias;

    // The minute may turn between the two readings; then read both again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const auto now = std::chrono::system_clock::now();
        SYSTEMTIME local{};
        GetLocalTime(&local);
        char expected[32];
        std::snprintf(expected, sizeof expected, "%04u-%02u-%02u %02u:%02u", local.wYear, local.wMonth, local.wDay,
                      local.wHour, local.wMinute);
        if (platform::format_local_time(now, "%Y-%m-%d %H:%M") != expected) continue;
        char expected_stamp[32];
        std::snprintf(expected_stamp, sizeof expected_stamp, "%04u-%02u-%02uT%02u:%02u", local.wYear, local.wMonth,
                      local.wDay, local.wHour, local.wMinute);

        EXPECT_EQ(platform::utc_offset_seconds(now), -bias * 60L);
        const std::string stamp = platform::rfc3339_local(now);
        const long minutes = -bias;
        char offset[16];
        std::snprintf(offset, sizeof offset, "%c%02ld:%02ld", minutes < 0 ? '-' : '+', std::labs(minutes) / 60,
                      std::labs(minutes) % 60);
        EXPECT_EQ(stamp.substr(0, 16), expected_stamp) << stamp;
        EXPECT_TRUE(stamp.ends_with(offset)) << stamp << " vs " << offset;
        return;
    }
    ADD_FAILURE() << "local time never agreed with GetLocalTime";
}

}  // namespace

namespace {

// Answers every dialog box of this process: types `answer` into its file name box and
// presses OK, or presses Cancel when there is no answer.
class DialogDriver {
public:
    explicit DialogDriver(std::wstring answer = {}) : answer_(std::move(answer)), thread_([this] { run(); }) {}
    ~DialogDriver() {
        stop_ = true;
        thread_.join();
    }
    bool answered() const { return answered_; }

private:
    static bool is_own_dialog(HWND hwnd) {
        DWORD pid = 0;
        GetWindowThreadProcessId(hwnd, &pid);
        wchar_t cls[64] = {};
        GetClassNameW(hwnd, cls, 64);
        return pid == GetCurrentProcessId() && IsWindowVisible(hwnd) && std::wstring_view(cls) == L"#32770";
    }

    void answer(HWND dialog) {
        if (!answer_.empty()) {
            HWND edit = nullptr;
            EnumChildWindows(
                dialog,
                [](HWND child, LPARAM out) -> BOOL {
                    wchar_t cls[64] = {};
                    GetClassNameW(child, cls, 64);
                    if (std::wstring_view(cls) != L"Edit" || !IsWindowVisible(child)) return TRUE;
                    *reinterpret_cast<HWND*>(out) = child;
                    return FALSE;
                },
                reinterpret_cast<LPARAM>(&edit));
            if (edit == nullptr) return;  // not drawn yet; next round
            SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(answer_.c_str()));
        }
        PostMessageW(dialog, WM_COMMAND, answer_.empty() ? IDCANCEL : IDOK, 0);
        answered_ = true;
    }

    void run() {
        while (!stop_) {
            EnumWindows(
                [](HWND hwnd, LPARAM self) -> BOOL {
                    if (is_own_dialog(hwnd)) reinterpret_cast<DialogDriver*>(self)->answer(hwnd);
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(this));
            Sleep(100);
        }
    }

    std::wstring answer_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> answered_{false};
    std::thread thread_;
};

bool has_display() { return GetEnvironmentVariableW(L"DISPLAY", nullptr, 0) != 0; }

TEST(FileDialogs, CancelOrNoDisplayChoosesNothing) {
    const auto dialogs = platform::make_file_dialogs();
    DialogDriver cancel;
    EXPECT_EQ(dialogs->save("Pellora_Snapshot_20250101_093005.json", {"JSON", "json"}), std::nullopt);
    EXPECT_EQ(dialogs->open(), std::nullopt);
}

TEST_F(WinFiles, DialogsReturnTheChosenPath) {
    if (!has_display()) GTEST_SKIP() << "the dialogs need a display (run under xvfb-run)";
    const auto dialogs = platform::make_file_dialogs();
    const fs::path chosen = root_ / L"選択.json";
    {
        DialogDriver driver(chosen.wstring());
        EXPECT_EQ(dialogs->save("Pellora_Snapshot_20250101_093005.json", {"JSON", "json"}), utf8(chosen));
        EXPECT_TRUE(driver.answered());
    }
    // Typed without an extension, the name gets the filter's.
    {
        DialogDriver driver((root_ / L"名前だけ").wstring());
        EXPECT_EQ(dialogs->save("x.json", {"JSON", "json"}), utf8(root_ / L"名前だけ.json"));
    }
    write(root_ / L"プログラム.exe", "MZ");
    {
        DialogDriver driver((root_ / L"プログラム.exe").wstring());
        EXPECT_EQ(dialogs->open(), utf8(root_ / L"プログラム.exe"));
    }
}

}  // namespace
