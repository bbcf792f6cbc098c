// The settings file under the blows a user's machine deals it (Wine 8): a program killed while it
// saves, a second program looking for the file or holding it, a folder, a read-only or hidden
// file at its name. Helper processes are this test program again, in a role played before the
// test main runs:
//   saver <dir> <go event> <started event>        once told to go, sets the started event and saves
//                                                  two settings in turn for ever
//   poller <path> <ready event> <stop event> <out> looks for <path> by its attributes until told
//                                                  to stop, then writes "<looks> <misses>" to <out>
//   reader <path> <holding event> <release event>  opens <path> for reading, as a backup or sync
//                                                  tool does, until told to let go
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "config/config.h"
#include "platform/command_line.h"
#include "platform/file_read.h"
#include "platform/file_write.h"
#include "platform/win/handles.h"
#include "platform/win/system_error.h"
#include "platform/win/wide.h"
#include "support/helper_role.h"

using config::AppConfig;
using config::SettingsFile;
using config::config_text;
using config::default_config;
using config::load_config;
using config::save_config;

namespace {

namespace fs = std::filesystem;

constexpr char kMarker[] = "--pellora-settings-helper";

// The two settings the saver writes in turn: large enough (a few hundred kilobytes, as a user's
// long counter list gives) that a kill often lands inside a save.
AppConfig saved_settings(int which) {
    AppConfig c;
    c.theme = which == 0 ? config::Theme::CyberMatrix : config::Theme::SakuraLight;
    c.active_tab = which == 0 ? config::Tab::Services : config::Tab::Networking;
    c.perfmon_enabled_ids.clear();
    const int count = which == 0 ? 12'000 : 20'000;
    for (int i = 0; i < count; ++i) c.perfmon_enabled_ids.push_back("watch_cpu_" + std::to_string(i));
    return c;
}

HANDLE open_event(const std::string& name) {
    return OpenEventW(EVENT_MODIFY_STATE | SYNCHRONIZE, FALSE, platform::widen(name).c_str());
}

int play_saver(const std::vector<std::string>& role) {
    const fs::path dir = platform::widen(role.at(1));
    const AppConfig settings[] = {saved_settings(0), saved_settings(1)};
    platform::UniqueHandle go(open_event(role.at(2)));
    platform::UniqueHandle started(open_event(role.at(3)));
    if (!go || !started) return 2;
    WaitForSingleObject(go.get(), INFINITE);
    SetEvent(started.get());
    for (int i = 0;; ++i) save_config(settings[i % 2], dir);
}

int play_poller(const std::vector<std::string>& role) {
    const std::wstring path = platform::widen(role.at(1));
    platform::UniqueHandle ready(open_event(role.at(2)));
    platform::UniqueHandle stop(open_event(role.at(3)));
    if (!ready || !stop) return 2;
    long long looks = 0;
    long long misses = 0;
    do {
        ++looks;
        if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) ++misses;
        if (looks == 1) SetEvent(ready.get());
    } while (WaitForSingleObject(stop.get(), 0) == WAIT_TIMEOUT);
    const std::string result = std::to_string(looks) + " " + std::to_string(misses);
    return platform::write_whole_file(role.at(4), result) ? 3 : 0;
}

// Sharing reading and writing but not deletion, so that a rename over the file is refused on
// Windows as under Wine (where any open handle refuses it).
int play_reader(const std::vector<std::string>& role) {
    platform::UniqueHandle file(CreateFileW(platform::widen(role.at(1)).c_str(), GENERIC_READ,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
    platform::UniqueHandle holding(open_event(role.at(2)));
    platform::UniqueHandle release(open_event(role.at(3)));
    if (!file || !holding || !release) return 2;
    SetEvent(holding.get());
    WaitForSingleObject(release.get(), INFINITE);
    return 0;
}

// Runs before the test main: a helper never reaches it.
[[maybe_unused]] const bool helper_ran = [] {
    const auto role = helper_role_args(kMarker);
    if (!role || role->empty()) return false;
    if (role->at(0) == "saver" && role->size() == 4) ExitProcess(static_cast<UINT>(play_saver(*role)));
    if (role->at(0) == "poller" && role->size() == 5) ExitProcess(static_cast<UINT>(play_poller(*role)));
    if (role->at(0) == "reader" && role->size() == 4) ExitProcess(static_cast<UINT>(play_reader(*role)));
    ExitProcess(99);
}();

// This program in a helper role; killed and waited for when the owner goes.
class Helper {
public:
    explicit Helper(std::vector<std::string> role) {
        role.insert(role.begin(), {own_program_path(), kMarker});
        std::wstring line = platform::widen(platform::join_arguments(role));
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION info{};
        if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, kHelperCreationFlags, nullptr, nullptr,
                            &startup, &info))
            return;
        CloseHandle(info.hThread);
        process_.reset(info.hProcess);
    }
    ~Helper() { kill(); }
    Helper(const Helper&) = delete;
    Helper& operator=(const Helper&) = delete;

    bool started() const { return static_cast<bool>(process_); }
    HANDLE handle() const { return process_.get(); }
    // Ended at once, wherever it is; true once it is gone.
    bool kill() {
        if (!process_) return true;
        TerminateProcess(process_.get(), 9);
        return WaitForSingleObject(process_.get(), 30'000) == WAIT_OBJECT_0;
    }

private:
    platform::UniqueHandle process_;
};

// A named event of this test's own, reset by hand.
struct Event {
    std::string name;
    platform::UniqueHandle handle;
    explicit Event(std::string_view what) {
        static int count = 0;
        name = "pellora-settings-" + std::string(what) + "-" + std::to_string(GetCurrentProcessId()) + "-" +
               std::to_string(++count);
        handle.reset(CreateEventW(nullptr, TRUE, FALSE, platform::widen(name).c_str()));
    }
};

// Long enough for any busy machine; tests wait for effects and never need it.
constexpr DWORD kPatienceMs = 60'000;

class SettingsSafety : public testing::Test {
protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH + 1];
        ASSERT_NE(GetTempPathW(MAX_PATH + 1, temp), 0u);
        dir_ = fs::path(temp) /
               (L"pellora_保存_" + platform::widen(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        for (const fs::path& p : {config_path(), temp_path()}) SetFileAttributesW(p.c_str(), FILE_ATTRIBUTE_NORMAL);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    fs::path config_path() const { return dir_ / L"config.json"; }
    fs::path temp_path() const { return dir_ / L"config.json.tmp"; }
    std::string utf8(const fs::path& p) const { return platform::narrow(p.wstring()); }

    static std::optional<std::string> read(const fs::path& path) {
        platform::UniqueHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                                OPEN_EXISTING, 0, nullptr));
        if (!file) return std::nullopt;
        std::string bytes;
        char chunk[1 << 16];
        DWORD got = 0;
        while (ReadFile(file.get(), chunk, sizeof chunk, &got, nullptr) && got > 0) bytes.append(chunk, got);
        return bytes;
    }
    // The names in the folder, apart from config.json.tmp when `with_temp` is false (the
    // leftover of a save cut short, which the next save writes over).
    std::set<std::wstring> names(bool with_temp = true) const {
        std::set<std::wstring> found;
        for (const auto& entry : fs::directory_iterator(dir_)) found.insert(entry.path().filename().wstring());
        if (!with_temp) found.erase(L"config.json.tmp");
        return found;
    }

    fs::path dir_;
};

std::uint32_t kill_loop_seed() {
    if (const char* given = std::getenv("PELLORA_KILL_SEED"))
        return static_cast<std::uint32_t>(std::strtoul(given, nullptr, 10));
    return std::random_device{}();
}

// A program that saves in a loop, killed again and again at delays spread over its saves:
// after every kill config.json is there, whole, one of the two texts; nothing else is left but
// maybe the temporary file of the cut save. PELLORA_KILL_SEED=<seed> repeats a run's delays.
TEST_F(SettingsSafety, KilledWhileSavingLeavesAWholeFile) {
    constexpr int kKills = 48;
    const std::string texts[] = {config_text(saved_settings(0)), config_text(saved_settings(1))};
    save_config(saved_settings(0), dir_);  // a complete file before the first kill
    ASSERT_EQ(read(config_path()), texts[0]);

    const std::uint32_t seed = kill_loop_seed();
    std::printf("kill loop: seed %u (PELLORA_KILL_SEED=%u repeats it)\n", seed, seed);
    std::mt19937 random(seed);
    // The delays cover several saves of either text, so kills fall at every step of one.
    std::uniform_int_distribution<int> delay_us(0, 60'000);
    int found[2] = {0, 0};
    int cut_while_writing = 0;
    // A few savers wait ready ahead of the one being killed: starting a process is the slow part.
    struct Saver {
        Event go{"go"};
        Event started{"started"};
        std::unique_ptr<Helper> process;
    };
    std::deque<Saver> savers;
    const auto start_saver = [&] {
        Saver& s = savers.emplace_back();
        s.process = std::make_unique<Helper>(std::vector<std::string>{"saver", utf8(dir_), s.go.name, s.started.name});
    };
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill) + ", seed " + std::to_string(seed));
        while (savers.size() < 4 && kill + static_cast<int>(savers.size()) < kKills) start_saver();
        Saver& saver = savers.front();
        ASSERT_TRUE(saver.process->started());
        SetEvent(saver.go.handle.get());
        const HANDLE waits[] = {saver.started.handle.get(), saver.process->handle()};
        ASSERT_EQ(WaitForMultipleObjects(2, waits, FALSE, kPatienceMs), WAIT_OBJECT_0) << "the saver never began";
        std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
        ASSERT_TRUE(saver.process->kill());
        savers.pop_front();

        const std::optional<std::string> now = read(config_path());
        ASSERT_TRUE(now.has_value()) << "no config.json after the kill";
        const auto which = std::find(std::begin(texts), std::end(texts), *now);
        ASSERT_NE(which, std::end(texts)) << "config.json is no complete text (" << now->size() << " bytes)";
        ++found[which - std::begin(texts)];
        EXPECT_EQ(config::parse_config(*now), saved_settings(static_cast<int>(which - std::begin(texts))));
        if (names().count(L"config.json.tmp")) ++cut_while_writing;
        ASSERT_EQ(names(false), std::set<std::wstring>{L"config.json"});  // no rf*.tmp, nothing else
    }
    std::printf("kill loop: %d kills, first text found %d times, second %d, a save's temporary file left by %d\n",
                kKills, found[0], found[1], cut_while_writing);
    // The next save writes over a leftover temporary file and leaves none.
    save_config(default_config(), dir_);
    EXPECT_EQ(read(config_path()), config_text(default_config()));
    EXPECT_EQ(names(), std::set<std::wstring>{L"config.json"});
}

// Another program looking for the file by name while saves run never finds it missing.
TEST_F(SettingsSafety, TheNameIsNeverMissingDuringSaves) {
    save_config(saved_settings(0), dir_);
    Event ready("polling");
    Event stop("stop");
    const fs::path result = dir_ / L"looks.txt";
    Helper poller({"poller", utf8(config_path()), ready.name, stop.name, utf8(result)});
    ASSERT_TRUE(poller.started());
    const HANDLE waits[] = {ready.handle.get(), poller.handle()};
    ASSERT_EQ(WaitForMultipleObjects(2, waits, FALSE, kPatienceMs), WAIT_OBJECT_0) << "the poller never began";
    for (int i = 0; i < 150; ++i) save_config(saved_settings(i % 2), dir_);
    SetEvent(stop.handle.get());
    ASSERT_EQ(WaitForSingleObject(poller.handle(), kPatienceMs), WAIT_OBJECT_0);
    DWORD code = 1;
    ASSERT_TRUE(GetExitCodeProcess(poller.handle(), &code));
    ASSERT_EQ(code, 0u);
    const std::optional<std::string> counts = read(result);
    ASSERT_TRUE(counts.has_value());
    long long looks = 0;
    long long misses = -1;
    ASSERT_EQ(std::sscanf(counts->c_str(), "%lld %lld", &looks, &misses), 2);
    std::printf("poller: %lld looks during 150 saves, %lld misses\n", looks, misses);
    EXPECT_GT(looks, 1);
    EXPECT_EQ(misses, 0);
}

// A program holding config.json without sharing during a save: the save fails after its
// retries, the file is unchanged, and nothing is left beside it once the hold ends.
TEST_F(SettingsSafety, AFileHeldDuringASaveStaysAsItWas) {
    save_config(saved_settings(0), dir_);
    {
        platform::UniqueHandle held(CreateFileW(config_path().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                                                nullptr));
        ASSERT_TRUE(held);
        const auto failed = platform::replace_whole_file(utf8(config_path()), "new");
        ASSERT_TRUE(failed.has_value());
        EXPECT_EQ(failed->stage, platform::FileWriteStage::Replace);
        save_config(default_config(), dir_);
        EXPECT_EQ(names(), std::set<std::wstring>{L"config.json"});
    }
    EXPECT_EQ(read(config_path()), config_text(saved_settings(0)));
    EXPECT_EQ(names(), std::set<std::wstring>{L"config.json"});
}

// Held by another program when the run starts: the run waits, then goes on with the defaults,
// and none of its saves writes over the file, which the next start reads whole. Held only for
// a moment, the file is read after the wait.
TEST_F(SettingsSafety, AFileHeldAtStartIsKeptForTheNextStart) {
    const AppConfig users = saved_settings(1);
    save_config(users, dir_);
    SettingsFile run(dir_);
    {
        platform::UniqueHandle held(CreateFileW(config_path().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                                                nullptr));
        ASSERT_TRUE(held);
        EXPECT_EQ(run.load(), default_config());
    }
    run.save(default_config());  // a click on a tab
    AppConfig changed = default_config();
    changed.theme = config::Theme::ModernDark;
    run.save(changed);
    run.retry_failed_save(changed);  // a refresh
    EXPECT_EQ(read(config_path()), config_text(users));
    EXPECT_EQ(names(), std::set<std::wstring>{L"config.json"});

    SettingsFile next(dir_);
    EXPECT_EQ(next.load(), users);
    next.save(changed);  // that run saves as usual
    EXPECT_EQ(load_config(dir_), changed);

    // Held for a moment, as a scanner does: read once the hold ends.
    HANDLE raw = CreateFileW(config_path().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(raw, INVALID_HANDLE_VALUE);
    std::thread release([raw] {
        Sleep(200);
        CloseHandle(raw);
    });
    SettingsFile after_a_moment(dir_);
    EXPECT_EQ(after_a_moment.load(), changed);
    release.join();
}

// Another program reading config.json through a save (a backup or sync tool): the save fails,
// the file keeps the old settings, and once the reader lets go the next refresh's try writes
// the new ones, with no further action of the user.
TEST_F(SettingsSafety, ASaveFailedWhileAReaderHeldTheFileIsMadeLater) {
    const AppConfig before = saved_settings(0);
    save_config(before, dir_);
    SettingsFile run(dir_);
    ASSERT_EQ(run.load(), before);
    Event holding("holding");
    Event release("release");
    Helper reader({"reader", utf8(config_path()), holding.name, release.name});
    ASSERT_TRUE(reader.started());
    const HANDLE waits[] = {holding.handle.get(), reader.handle()};
    ASSERT_EQ(WaitForMultipleObjects(2, waits, FALSE, kPatienceMs), WAIT_OBJECT_0) << "the reader never began";

    AppConfig changed = default_config();
    changed.theme = config::Theme::ModernDark;
    run.save(changed);  // a click on a theme
    EXPECT_EQ(read(config_path()), config_text(before));
    run.retry_failed_save(changed);  // a refresh while the reader still holds it
    EXPECT_EQ(read(config_path()), config_text(before));

    SetEvent(release.handle.get());
    ASSERT_EQ(WaitForSingleObject(reader.handle(), kPatienceMs), WAIT_OBJECT_0);
    run.retry_failed_save(changed);  // the next refresh
    EXPECT_EQ(read(config_path()), config_text(changed));
    EXPECT_EQ(names(), std::set<std::wstring>{L"config.json"});
}

// Starts a Unix program (`line`, its path first) in the folder `dir`, as Wine does for a path
// that holds no Windows program. It gives back no handle to wait on (nor any to close): callers
// wait for its effect. False where there is no such program (Windows).
bool start_unix_program(std::wstring line, const fs::path& dir) {
    const std::wstring program = L"Z:" + line.substr(0, line.find(L' '));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    return CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, kHelperCreationFlags, nullptr,
                          dir.c_str(), &startup, &info);
}

// A Unix symbolic link `link` to `target` (relative to the link's folder), made by ln(1). Win32
// under Wine sees the link only while its target exists (as the target), so the link is waited
// for with the target there; and it is removed with rm(1) when the owner goes (DeleteFileW would
// remove the target instead, and a link out of sight keeps its folder from being removed).
class UnixLink {
public:
    UnixLink(fs::path link, const std::wstring& target)
        : link_(std::move(link)), target_((link_.parent_path() / target).lexically_normal()) {
        made_ = start_unix_program(L"/bin/ln -sf \"" + target + L"\" \"" + name() + L"\"", link_.parent_path()) &&
                wait_until([this] { return visible(); });
    }
    ~UnixLink() {
        if (!made_) return;
        std::error_code ec;
        fs::create_directories(target_.parent_path(), ec);
        if (!visible()) platform::write_whole_file(platform::narrow(target_.wstring()), "");
        if (start_unix_program(L"/bin/rm -f \"" + name() + L"\"", link_.parent_path()))
            wait_until([this] { return !visible(); });
    }
    UnixLink(const UnixLink&) = delete;
    UnixLink& operator=(const UnixLink&) = delete;

    // False where there is no ln (Windows) or the link never showed.
    bool made() const { return made_; }

private:
    std::wstring name() const { return link_.filename().wstring(); }
    bool visible() const { return GetFileAttributesW(link_.c_str()) != INVALID_FILE_ATTRIBUTES; }
    template <class Done>
    static bool wait_until(Done done) {
        const auto give_up_at = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
        while (!done()) {
            if (std::chrono::steady_clock::now() > give_up_at) return false;
            Sleep(10);
        }
        return true;
    }

    fs::path link_;
    fs::path target_;
    bool made_ = false;
};

// Where a name leads, as the system resolves it.
std::string resolved(const fs::path& path) {
    const auto found = platform::final_path(platform::narrow(path.wstring()));
    const auto* place = std::get_if<platform::FinalPath>(&found);
    return place ? place->path : "<" + std::get<platform::FileReadError>(found).text + ">";
}

// config.json as a Unix link into another folder (a dotfiles or synced folder), which Win32
// under Wine shows as a plain file: the link stays, and its target gets each save.
TEST_F(SettingsSafety, AUnixLinkStaysALinkAndItsTargetGetsEachSave) {
    const fs::path settings = dir_ / L"PelloraTaskManager";
    const fs::path target = dir_ / L"ドット" / L"tm.json";
    fs::create_directories(settings);
    fs::create_directories(target.parent_path());
    AppConfig users = default_config();
    users.theme = config::Theme::CyberMatrix;
    ASSERT_EQ(platform::write_whole_file(utf8(target), config_text(users)), std::nullopt);
    const fs::path link = settings / L"config.json";
    const UnixLink made(link, L"../ドット/tm.json");
    if (!made.made()) GTEST_SKIP() << "no Unix ln here";
    ASSERT_EQ(resolved(link), resolved(target));

    SettingsFile run(settings);
    EXPECT_EQ(run.load(), users);
    for (const config::Theme theme : {config::Theme::ModernDark, config::Theme::SakuraLight}) {
        AppConfig changed = default_config();
        changed.theme = theme;
        run.save(changed);
        EXPECT_EQ(read(target), config_text(changed));
        EXPECT_EQ(resolved(link), resolved(target));  // still the link, not a file of its own
    }
    EXPECT_EQ(names(), (std::set<std::wstring>{L"PelloraTaskManager", L"ドット"}));
    EXPECT_EQ(std::distance(fs::directory_iterator(target.parent_path()), fs::directory_iterator()), 1);
}

// A Unix link to a missing file counts as a missing file: the defaults, and the first save
// creates the target where the link points when that folder exists; otherwise nothing is
// written, and the link stays as it was.
TEST_F(SettingsSafety, ADanglingUnixLinkGetsItsTargetCreated) {
    AppConfig changed = default_config();
    changed.theme = config::Theme::ModernDark;
    for (const bool folder_there : {true, false}) {
        SCOPED_TRACE(folder_there);
        const fs::path base = dir_ / (folder_there ? L"with" : L"without");
        const fs::path settings = base / L"PelloraTaskManager";
        const fs::path target = base / L"ドット" / L"tm.json";
        const fs::path link = settings / L"config.json";
        fs::create_directories(settings);
        fs::create_directories(target.parent_path());
        // The link is made to a file that exists, so that it can be seen, which then goes.
        ASSERT_EQ(platform::write_whole_file(utf8(target), "placeholder"), std::nullopt);
        const UnixLink made(link, L"../ドット/tm.json");
        if (!made.made()) GTEST_SKIP() << "no Unix ln here";
        ASSERT_TRUE(DeleteFileW(target.c_str()));
        if (!folder_there) {
            ASSERT_TRUE(RemoveDirectoryW(target.parent_path().c_str()));
        }

        SettingsFile run(settings);
        EXPECT_EQ(run.load(), default_config());
        run.save(changed);
        run.retry_failed_save(changed);
        if (folder_there) {
            EXPECT_EQ(read(target), config_text(changed));
            EXPECT_EQ(resolved(link), resolved(target));
            EXPECT_EQ(SettingsFile(settings).load(), changed);
            EXPECT_EQ(std::distance(fs::directory_iterator(settings), fs::directory_iterator()), 1);
        } else {
            EXPECT_FALSE(fs::exists(target.parent_path()));
            EXPECT_EQ(GetFileAttributesW(link.c_str()), INVALID_FILE_ATTRIBUTES);  // no file made at the link
            // Nothing beside the link, which Win32 cannot see.
            EXPECT_TRUE(fs::is_empty(settings));
        }
    }
}

// A folder named config.json is no file to replace: nothing is moved, nothing written.
TEST_F(SettingsSafety, AFolderAtTheNameIsLeftAlone) {
    ASSERT_TRUE(CreateDirectoryW(config_path().c_str(), nullptr));
    ASSERT_EQ(platform::write_whole_file(utf8(config_path() / L"inside.txt"), "kept"), std::nullopt);
    const auto refused = platform::replace_whole_file(utf8(config_path()), "new");
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->stage, platform::FileWriteStage::Replace);
    save_config(default_config(), dir_);
    EXPECT_TRUE(GetFileAttributesW(config_path().c_str()) & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(read(config_path() / L"inside.txt"), "kept");
    EXPECT_EQ(names(), std::set<std::wstring>{L"config.json"});
    EXPECT_EQ(load_config(dir_), default_config());
}

// A read-only file is refused before anything is written (Wine's rename would replace it); a
// hidden one is replaced and stays hidden, even over a hidden leftover of a cut save.
TEST_F(SettingsSafety, ReadOnlyIsKeptAndHiddenSurvives) {
    save_config(saved_settings(0), dir_);
    const std::optional<std::string> before = read(config_path());
    ASSERT_TRUE(SetFileAttributesW(config_path().c_str(), FILE_ATTRIBUTE_READONLY));
    const auto refused = platform::replace_whole_file(utf8(config_path()), "new");
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->text, platform::os_error_text(ERROR_ACCESS_DENIED));
    save_config(default_config(), dir_);
    EXPECT_EQ(read(config_path()), before);
    EXPECT_TRUE(GetFileAttributesW(config_path().c_str()) & FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(names(), std::set<std::wstring>{L"config.json"});

    // Wine keeps hidden and system, and drops "not content indexed"; what it keeps must survive.
    const DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    ASSERT_TRUE(SetFileAttributesW(config_path().c_str(), kept));
    const DWORD set = GetFileAttributesW(config_path().c_str()) & kept;
    ASSERT_TRUE(set & FILE_ATTRIBUTE_HIDDEN);
    save_config(default_config(), dir_);
    EXPECT_EQ(read(config_path()), config_text(default_config()));
    EXPECT_EQ(GetFileAttributesW(config_path().c_str()) & kept, set);

    ASSERT_EQ(platform::write_whole_file(utf8(temp_path()), "cut short"), std::nullopt);
    ASSERT_TRUE(SetFileAttributesW(temp_path().c_str(), FILE_ATTRIBUTE_HIDDEN));
    ASSERT_TRUE(SetFileAttributesW(config_path().c_str(), FILE_ATTRIBUTE_NORMAL));
    const auto over_leftover = platform::replace_whole_file(utf8(config_path()), "plain again");
    EXPECT_EQ(over_leftover, std::nullopt) << over_leftover->text;
    EXPECT_EQ(read(config_path()), "plain again");
    EXPECT_EQ(GetFileAttributesW(config_path().c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
    EXPECT_EQ(names(), std::set<std::wstring>{L"config.json"});
}

}  // namespace
