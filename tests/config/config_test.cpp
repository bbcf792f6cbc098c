/*
 * Tests the settings module in two layers. The text layer pairs config_text and parse_config,
 * checking exact bytes, every enumeration name, and a table of accepted and rejected inputs. The
 * disk layer covers config_dir, load_config, save_config and SettingsFile, each test running in
 * its own temporary folder. The text tests compare whole AppConfig records, with default_config
 * plus a per-case edit as the expected value. The disk tests show that loading falls back to
 * defaults without changing anything on disk, and that saving replaces config.json whole, copies a
 * rejected file aside first, and leaves oversized files, links and non-file entries as they were.
 */
#include "config/config.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using config::AppConfig;
using config::ConfirmMode;
using config::CpuLayout;
using config::KernelOverlay;
using config::ProcSortCol;
using config::ProcTreeMode;
using config::SortDir;
using config::SysScope;
using config::Tab;
using config::Theme;
using config::UpdateSpeed;
using config::WindowPin;
using config::config_dir;
using config::config_text;
using config::default_config;
using config::load_config;
using config::parse_config;
using config::save_config;
using config::SettingsFile;

namespace {

namespace fs = std::filesystem;
using namespace std::string_view_literals;

// The exact bytes for the defaults: two-space indent, keys in field order, one id per line, a null
// pid, and no line feed after the closing brace.
constexpr std::string_view kDefaultFile =
    "{\n"
    "  \"theme\": \"WinXpLuna\",\n"
    "  \"active_tab\": \"Performance\",\n"
    "  \"update_speed\": \"Normal\",\n"
    "  \"cpu_layout\": \"PerCore\",\n"
    "  \"kernel_overlay\": \"Shown\",\n"
    "  \"window_pin\": \"Normal\",\n"
    "  \"proc_tree_mode\": \"Flat\",\n"
    "  \"sys_scope\": \"AllUsers\",\n"
    "  \"proc_sort_col\": \"Cpu\",\n"
    "  \"proc_sort_dir\": \"Desc\",\n"
    "  \"confirm_mode\": \"Prompt\",\n"
    "  \"perfmon_enabled_ids\": [\n"
    "    \"cpu_total\",\n"
    "    \"cpu_kernel\",\n"
    "    \"mem_pct\",\n"
    "    \"gpu_pct\",\n"
    "    \"npu_pct\"\n"
    "  ],\n"
    "  \"watched_pid\": null\n"
    "}";

TEST(ConfigText, DefaultFileBytes) {
    const std::string text = config_text(default_config());
    // The length is checked as well as the bytes; 437 has to change together with kDefaultFile.
    EXPECT_EQ(text.size(), 437u);
    EXPECT_EQ(text, kDefaultFile);
}

TEST(ConfigText, ListsPidsAndEscapes) {
    AppConfig c;
    c.perfmon_enabled_ids = {};
    // The largest 32-bit value is written as a plain number, and an empty id list is written as []
    // on the key's own line.
    c.watched_pid = 4294967295u;
    const std::string empty_list = config_text(c);
    EXPECT_NE(empty_list.find("\n  \"perfmon_enabled_ids\": [],\n  \"watched_pid\": 4294967295\n}"), std::string::npos)
        << empty_list;

    c.perfmon_enabled_ids = {"q\"b\\s/", std::string("\x01\x08\x09\x0A\x0C\x0D\x1F", 7), "日本語", "x"};
    c.watched_pid = 0;
    const std::string escaped = config_text(c);
    EXPECT_NE(escaped.find("  \"perfmon_enabled_ids\": [\n"
                           "    \"q\\\"b\\\\s/\",\n"
                           "    \"\\u0001\\b\\t\\n\\f\\r\\u001f\",\n"
                           "    \"日本語\",\n"
                           "    \"x\"\n"
                           "  ],\n"
                           "  \"watched_pid\": 0\n}"),
              std::string::npos)
        << escaped;
    // Bytes that are not UTF-8 are repaired, so the file always reads back.
    c.perfmon_enabled_ids = {"a\xFF"};
    const auto reread = parse_config(config_text(c));
    ASSERT_TRUE(reread.has_value());
    // The stray byte 0xFF is written as the UTF-8 replacement character U+FFFD, bytes EF BF BD,
    // which then reads back as an ordinary id.
    EXPECT_EQ(reread->perfmon_enabled_ids, std::vector<std::string>{"a\xEF\xBF\xBD"});
}

// Every variant of every enumeration, by the name the file uses and in position order.
TEST(ConfigText, EveryVariantRoundTrips) {
    // The test's own table: a key, its names in enumeration order, and a setter that casts a
    // position to the enumeration. It therefore relies on value v of each enumeration being the
    // name at names[v].
    struct Field {
        const char* key;
        std::vector<std::string_view> names;
        std::function<void(AppConfig&, int)> set;
    };
    const std::vector<Field> fields = {
        {"theme",
         {"Win9xClassic", "WinXpLuna", "WinXpRoyaleDark", "ModernDark", "CyberMatrix", "SakuraLight"},
         [](AppConfig& c, int v) { c.theme = static_cast<Theme>(v); }},
        {"active_tab",
         {"Applications", "Processes", "Services", "Performance", "PerfMonitor", "Networking", "SystemInfo"},
         [](AppConfig& c, int v) { c.active_tab = static_cast<Tab>(v); }},
        {"update_speed",
         {"High", "Normal", "Low", "Paused"},
         [](AppConfig& c, int v) { c.update_speed = static_cast<UpdateSpeed>(v); }},
        {"cpu_layout", {"Combined", "PerCore"}, [](AppConfig& c, int v) { c.cpu_layout = static_cast<CpuLayout>(v); }},
        {"kernel_overlay",
         {"Hidden", "Shown"},
         [](AppConfig& c, int v) { c.kernel_overlay = static_cast<KernelOverlay>(v); }},
        {"window_pin",
         {"Normal", "AlwaysOnTop"},
         [](AppConfig& c, int v) { c.window_pin = static_cast<WindowPin>(v); }},
        {"proc_tree_mode",
         {"Flat", "Tree"},
         [](AppConfig& c, int v) { c.proc_tree_mode = static_cast<ProcTreeMode>(v); }},
        {"sys_scope", {"AllUsers", "UserOnly"}, [](AppConfig& c, int v) { c.sys_scope = static_cast<SysScope>(v); }},
        {"proc_sort_col",
         {"Name", "Pid", "User", "Cpu", "Memory", "Gpu", "Npu", "DiskIo", "Threads"},
         [](AppConfig& c, int v) { c.proc_sort_col = static_cast<ProcSortCol>(v); }},
        {"proc_sort_dir", {"Asc", "Desc"}, [](AppConfig& c, int v) { c.proc_sort_dir = static_cast<SortDir>(v); }},
        {"confirm_mode",
         {"Prompt", "Immediate"},
         [](AppConfig& c, int v) { c.confirm_mode = static_cast<ConfirmMode>(v); }},
    };
    for (const auto& field : fields) {
        for (int v = 0; v < static_cast<int>(field.names.size()); ++v) {
            SCOPED_TRACE(std::string(field.key) + "=" + std::string(field.names[v]));
            AppConfig expected;
            field.set(expected, v);
            // Each variant is written, found on its own key line in the text, and read back equal
            // to the whole record.
            const std::string text = config_text(expected);
            EXPECT_NE(text.find("  \"" + std::string(field.key) + "\": \"" + std::string(field.names[v]) + "\""),
                      std::string::npos);
            EXPECT_EQ(parse_config(text), expected);
            // The one-entry object form reads the same.
            const std::string object_form =
                "{\"" + std::string(field.key) + "\": {\"" + std::string(field.names[v]) + "\": null}}";
            EXPECT_EQ(parse_config(object_form), expected);
        }
    }
}

// One entry of the reading table. `expected` edits a copy of default_config into the record the
// text must give.
struct ReadCase {
    const char* name;
    std::string_view text;
    // How the record read differs from the defaults; empty for a rejected file.
    std::function<void(AppConfig&)> expected;
};

// An empty std::function tests false, which marks a case whose text parse_config must reject.
// `defaults` is the no-op edit for texts that read as the plain defaults.
const auto kRejected = std::function<void(AppConfig&)>{};
void defaults(AppConfig&) {}

// Three groups. Accepted: an object with keys in any order, unknown keys of any shape ignored even
// when repeated, escaped keys matched after unescaping, and a positional array form. Not strict
// JSON: a byte-order mark, comments, trailing commas or text or NUL, white space other than space,
// tab, CR and LF, bytes that are not UTF-8, and lone surrogate escapes. JSON but not settings: a
// top level that is not an object or array, a known key twice, enumeration names of the wrong case
// or type, pids outside 0..4294967295 or not plain integers, and non-string ids.
const std::vector<ReadCase> kReadCases = {
    // Accepted forms.
    {"empty object", "{}", defaults},
    {"only theme, line feed after", "{\"theme\": \"CyberMatrix\"}\n",
     [](AppConfig& c) { c.theme = Theme::CyberMatrix; }},
    {"all four white spaces", " \t\r\n{ \t\r\n\"theme\" \t\r\n: \"CyberMatrix\" } \t\r\n",
     [](AppConfig& c) { c.theme = Theme::CyberMatrix; }},
    {"enumeration object", "{\"theme\": {\"SakuraLight\": null}}", [](AppConfig& c) { c.theme = Theme::SakuraLight; }},
    {"unknown key with nested value",
     "{\"extra\": {\"a\": [1, -2.5e3, {\"b\": null, \"theme\": 7}], \"c\": \"x\"}, \"theme\": \"ModernDark\","
     " \"more\": true, \"more\": false}",
     [](AppConfig& c) { c.theme = Theme::ModernDark; }},
    {"escaped key matches after unescaping", "{\"th\\u0065me\": \"ModernDark\"}",
     [](AppConfig& c) { c.theme = Theme::ModernDark; }},
    {"keys in any order", "{\"watched_pid\": 42, \"sys_scope\": \"UserOnly\", \"theme\": \"Win9xClassic\"}",
     [](AppConfig& c) {
         c.watched_pid = 42;
         c.sys_scope = SysScope::UserOnly;
         c.theme = Theme::Win9xClassic;
     }},
    {"pid zero", "{\"watched_pid\": 0}", [](AppConfig& c) { c.watched_pid = 0; }},
    {"largest pid", "{\"watched_pid\": 4294967295}", [](AppConfig& c) { c.watched_pid = 4294967295u; }},
    {"pid null", "{\"watched_pid\": null}", defaults},
    {"empty id list", "{\"perfmon_enabled_ids\": []}", [](AppConfig& c) { c.perfmon_enabled_ids.clear(); }},
    {"any ids, duplicates kept", "{\"perfmon_enabled_ids\": [\"x\", \"\", \"x\", \"ディスク\"]}",
     [](AppConfig& c) {
         // Ids are kept exactly as listed: duplicates and the empty string are not filtered out.
         c.perfmon_enabled_ids = {"x", "", "x", "ディスク"};
     }},
    {"array form, two fields", "[\"ModernDark\", \"Services\"]",
     [](AppConfig& c) {
         // The array form fills fields by position from the first one; fields past the array's end
         // keep their defaults.
         c.theme = Theme::ModernDark;
         c.active_tab = Tab::Services;
     }},
    {"array form, empty", "[]", defaults},
    {"array form, all thirteen",
     "[\"SakuraLight\", \"Networking\", \"Paused\", \"Combined\", \"Hidden\", \"AlwaysOnTop\", \"Tree\", "
     "\"UserOnly\", \"Threads\", \"Asc\", \"Immediate\", [\"a\"], 7]",
     [](AppConfig& c) {
         // Thirteen elements in field order: the eleven enumerations, then the id list, then the
         // pid. The aggregate initialiser lists the fields in that same order.
         c = AppConfig{Theme::SakuraLight,
                       Tab::Networking,
                       UpdateSpeed::Paused,
                       CpuLayout::Combined,
                       KernelOverlay::Hidden,
                       WindowPin::AlwaysOnTop,
                       ProcTreeMode::Tree,
                       SysScope::UserOnly,
                       ProcSortCol::Threads,
                       SortDir::Asc,
                       ConfirmMode::Immediate,
                       {"a"},
                       7};
     }},
    {"array form, enumeration object", "[{\"CyberMatrix\": null}]", [](AppConfig& c) { c.theme = Theme::CyberMatrix; }},

    // Not standard JSON.
    {"byte-order mark", "\xEF\xBB\xBF{}", kRejected},
    {"line comment", "{\n// note\n\"theme\": \"CyberMatrix\"}", kRejected},
    {"block comment", "{/* note */}", kRejected},
    {"trailing comma in object", "{\"theme\": \"CyberMatrix\",}", kRejected},
    {"trailing comma in array", "{\"perfmon_enabled_ids\": [\"a\",]}", kRejected},
    {"trailing comma in array form", "[\"ModernDark\",]", kRejected},
    {"second object after", "{\"theme\": \"CyberMatrix\"}\n{}", kRejected},
    {"text after", "{} x", kRejected},
    {"nul after", "{}\0"sv, kRejected},
    {"nul then text after", "{}\0 x"sv, kRejected},
    {"form feed is no white space", "\f{}", kRejected},
    {"no-break space is no white space", "\xC2\xA0{}", kRejected},
    {"not UTF-8", "{\"perfmon_enabled_ids\": [\"\xFF\"]}", kRejected},
    {"lone surrogate escape", "{\"perfmon_enabled_ids\": [\"\\ud800\"]}", kRejected},
    {"unclosed", "{\"theme\": \"CyberMatrix\"", kRejected},
    {"empty text", "", kRejected},

    // Not the settings.
    {"top-level string", "\"CyberMatrix\"", kRejected},
    {"top-level number", "1", kRejected},
    {"top-level null", "null", kRejected},
    {"theme twice", "{\"theme\": \"CyberMatrix\", \"theme\": \"CyberMatrix\"}", kRejected},
    {"pid twice", "{\"watched_pid\": 1, \"watched_pid\": null}", kRejected},
    {"name in wrong case", "{\"theme\": \"cybermatrix\"}", kRejected},
    {"name outside the list", "{\"theme\": \"Classic\"}", kRejected},
    {"another field's name", "{\"theme\": \"Performance\"}", kRejected},
    {"enumeration null", "{\"theme\": null}", kRejected},
    {"enumeration number", "{\"theme\": 1}", kRejected},
    {"enumeration array", "{\"theme\": [\"CyberMatrix\"]}", kRejected},
    {"enumeration object with value 1", "{\"theme\": {\"SakuraLight\": 1}}", kRejected},
    {"enumeration object with two entries", "{\"theme\": {\"SakuraLight\": null, \"CyberMatrix\": null}}", kRejected},
    {"empty enumeration object", "{\"theme\": {}}", kRejected},
    {"enumeration object with unknown name", "{\"theme\": {\"Sakura\": null}}", kRejected},
    {"pid above 32 bits", "{\"watched_pid\": 4294967296}", kRejected},
    {"pid above 64 bits", "{\"watched_pid\": 18446744073709551616}", kRejected},
    {"negative pid", "{\"watched_pid\": -1}", kRejected},
    {"minus zero pid", "{\"watched_pid\": -0}", kRejected},
    {"pid with fraction", "{\"watched_pid\": 12.0}", kRejected},
    {"pid with exponent", "{\"watched_pid\": 1e3}", kRejected},
    {"pid as string", "{\"watched_pid\": \"12\"}", kRejected},
    {"pid as boolean", "{\"watched_pid\": true}", kRejected},
    {"ids null", "{\"perfmon_enabled_ids\": null}", kRejected},
    {"ids as string", "{\"perfmon_enabled_ids\": \"cpu_total\"}", kRejected},
    {"id not a string", "{\"perfmon_enabled_ids\": [\"a\", 1]}", kRejected},
    {"id list nested", "{\"perfmon_enabled_ids\": [[\"a\"]]}", kRejected},
    {"array form, fourteen elements",
     "[\"SakuraLight\", \"Networking\", \"Paused\", \"Combined\", \"Hidden\", \"AlwaysOnTop\", \"Tree\", "
     "\"UserOnly\", \"Threads\", \"Asc\", \"Immediate\", [], null, null]",
     kRejected},
    {"array form, value out of place", "[\"Services\"]", kRejected},
    {"array form, bad pid",
     "[\"ModernDark\", \"Services\", \"Normal\", \"PerCore\", \"Shown\", \"Normal\", "
     "\"Flat\", \"AllUsers\", \"Cpu\", \"Desc\", \"Prompt\", [], -1]",
     kRejected},
};

TEST(ParseConfig, ReadingRules) {
    for (const auto& c : kReadCases) {
        SCOPED_TRACE(c.name);
        const auto read = parse_config(c.text);
        // A rejected case only has to return nothing; accepted cases compare the whole record, so
        // an edit to any unintended field also fails.
        if (!c.expected) {
            EXPECT_FALSE(read.has_value());
            continue;
        }
        // Starting from default_config lets each case state only how it differs from the defaults.
        AppConfig expected = default_config();
        c.expected(expected);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(*read, expected);
    }
}

TEST(ParseConfig, DeepNestingIsNeitherFatalNorSlow) {
    // 100,000 levels of brackets inside an unknown key must be skipped, and the theme after them
    // still read. Depth alone is therefore no reason to reject a file.
    constexpr int kDepth = 100'000;
    const std::string open(kDepth, '['), close(kDepth, ']');
    const std::string ignored = "{\"deep\": " + open + close + ", \"theme\": \"CyberMatrix\"}";
    const auto read = parse_config(ignored);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->theme, Theme::CyberMatrix);

    // The same brackets left unclosed are rejected, both as a value inside an object and as the
    // whole text.
    EXPECT_FALSE(parse_config("{\"deep\": " + open + "}").has_value());
    EXPECT_FALSE(parse_config(open).has_value());
}

TEST(ParseConfig, RoundTrip) {
    // Every field differs from the defaults, and the ids include a quote, backslashes, an empty
    // string and non-ASCII text.
    const AppConfig changed{Theme::SakuraLight,
                            Tab::SystemInfo,
                            UpdateSpeed::High,
                            CpuLayout::Combined,
                            KernelOverlay::Hidden,
                            WindowPin::AlwaysOnTop,
                            ProcTreeMode::Tree,
                            SysScope::UserOnly,
                            ProcSortCol::DiskIo,
                            SortDir::Asc,
                            ConfirmMode::Immediate,
                            {"watch_cpu_12", "a\"b", "\\\\?\\C:", "", "ネットワーク"},
                            12};
    for (const AppConfig& c : {default_config(), changed}) {
        const auto read = parse_config(config_text(c));
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(*read, c);
        // Writing the record read back must give the same bytes again, so a load followed by a
        // save does not drift.
        EXPECT_EQ(config_text(*read), config_text(c));
    }
}

// The settings folder on disk: a fresh temporary folder per test.
class ConfigFiles : public testing::Test {
protected:
    // The folder is named after the test so that tests do not share files. Removing it first
    // clears anything a previous run left behind.
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        root_ = fs::temp_directory_path() / (std::string("pellora_config_") + info->name());
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code overload keeps a failed cleanup from throwing out of TearDown.
        fs::remove_all(root_, ec);
    }

    static void write(const fs::path& path, std::string_view bytes) {
        // Binary mode with truncation writes the bytes exactly, including NULs and carriage
        // returns, and drops any older content.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    static std::string read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        // Reads the whole file in binary mode, so the comparisons see the exact bytes.
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path root_;
};

TEST_F(ConfigFiles, FolderFollowsTheRoamingFolder) {
    // The argument is either a folder string or a failed lookup. A failure and an empty string
    // both fall back to the current folder "." plus the application's folder name.
    EXPECT_EQ(config_dir(std::string("/home/u/roaming")), fs::path("/home/u/roaming") / "PelloraTaskManager");
    EXPECT_EQ(config_dir(platform::fail("no folder")), fs::path(".") / "PelloraTaskManager");
    EXPECT_EQ(config_dir(std::string()), fs::path(".") / "PelloraTaskManager");
    // A non-ASCII folder name must come out equal to the path built from the same UTF-8 text.
    EXPECT_EQ(config_dir(std::string("/r/設定")), fs::path(u8"/r/設定") / "PelloraTaskManager");
}

TEST_F(ConfigFiles, MissingFileGivesDefaultsAndCreatesNothing) {
    const fs::path dir = root_ / "a" / "PelloraTaskManager";
    EXPECT_EQ(load_config(dir), default_config());
    // A load never creates the folder: not even the first missing level, root_/a, may exist
    // afterwards.
    EXPECT_FALSE(fs::exists(root_ / "a"));
}

TEST_F(ConfigFiles, SaveCreatesFoldersAndLoadReadsBack) {
    const fs::path dir = root_ / "a" / "b" / "PelloraTaskManager";
    AppConfig c;
    c.theme = Theme::ModernDark;
    c.watched_pid = 77;
    // Saving creates every missing folder on the way, here a, b and PelloraTaskManager.
    save_config(c, dir);
    EXPECT_EQ(read(dir / "config.json"), config_text(c));
    EXPECT_EQ(load_config(dir), c);
    // Saving again without a change gives the same bytes, and no temporary file is left.
    save_config(c, dir);
    EXPECT_EQ(read(dir / "config.json"), config_text(c));
    // Exactly one entry means config.json alone, with no temporary file left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(ConfigFiles, BrokenFilesGiveDefaultsAndStayUntilTheNextSave) {
    // The broken inputs are empty text, an unclosed object, a byte-order mark, a name in the wrong
    // case, bytes that are not UTF-8 and include a NUL, and the default file minus its last byte.
    const std::string_view broken[] = {"",
                                       "{",
                                       "\xEF\xBB\xBF{}",
                                       "{\"theme\": \"cybermatrix\"}",
                                       "\xFF\xFE{\0}"sv,
                                       std::string_view(kDefaultFile.data(), kDefaultFile.size() - 1)};
    for (const auto bytes : broken) {
        SCOPED_TRACE(std::string(bytes));
        write(root_ / "config.json", bytes);
        EXPECT_EQ(load_config(root_), default_config());
        // Loading never rewrites or repairs the file; its bytes stay as they were.
        EXPECT_EQ(read(root_ / "config.json"), bytes);
    }
    // A file read and not accepted is no file out of reach: the run's next save replaces it.
    config::SettingsFile file(root_);
    EXPECT_EQ(file.load(), default_config());
    file.save(default_config());
    // The same rejected file is overwritten by the first save of the SettingsFile that read it.
    EXPECT_EQ(read(root_ / "config.json"), kDefaultFile);
}

TEST_F(ConfigFiles, SaveReplacesTheWholeOldContent) {
    // The old content is 5,002 bytes against 437 new ones. Reading exactly kDefaultFile back shows
    // the file was replaced whole rather than written over from the start.
    write(root_ / "config.json", std::string(5000, ' ') + "{}");
    save_config(default_config(), root_);
    EXPECT_EQ(read(root_ / "config.json"), kDefaultFile);
}

TEST_F(ConfigFiles, FailedSavesLeaveEverythingAsItWas) {
    // A plain file where the settings folder should be: nothing is written, nothing thrown.
    write(root_ / "PelloraTaskManager", "not a folder");
    save_config(default_config(), root_ / "PelloraTaskManager");
    EXPECT_EQ(read(root_ / "PelloraTaskManager"), "not a folder");
    // The same save fails a level deeper, because one component of the path is a plain file.
    save_config(default_config(), root_ / "PelloraTaskManager" / "deeper");
    EXPECT_TRUE(fs::is_regular_file(root_ / "PelloraTaskManager"));

    // The temporary file cannot be written: the previous config.json stays whole.
    AppConfig old;
    old.theme = Theme::CyberMatrix;
    save_config(old, root_);
    // A folder takes the name of the save's temporary file, so the save fails before config.json
    // is touched.
    fs::create_directory(root_ / "config.json.tmp");
    save_config(default_config(), root_);
    EXPECT_EQ(read(root_ / "config.json"), config_text(old));
    EXPECT_EQ(load_config(root_), old);
}

// A file that was read but not accepted is the user's only copy of those settings: the first
// save keeps it, byte for byte, as config.json.bad (over an older one) before it writes the new
// settings; later saves leave it alone. A missing or accepted file is never kept aside.
TEST_F(ConfigFiles, ARejectedFileIsKeptAsBadBeforeTheFirstSave) {
    AppConfig users;
    users.theme = Theme::CyberMatrix;
    // Each case sets up config.json one way and tells whether loading must reject it; `bytes` is
    // empty for a missing file.
    const struct {
        const char* what;
        std::optional<std::string> bytes;
        bool rejected;
    } cases[] = {
        {"missing", std::nullopt, false},
        {"accepted", config_text(users), false},
        {"byte-order mark", "\xEF\xBB\xBF" + config_text(users), true},
        {"field out of range", R"({"theme": "CyberMatrix", "watched_pid": -5})", true},
        {"typo", R"({"theme": "CyberMatrx", "active_tab": "Services"})", true},
    };
    const fs::path file_path = root_ / "config.json";
    const fs::path bad = root_ / "config.json.bad";
    AppConfig changed;
    changed.theme = Theme::ModernDark;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The entry is removed first so that the "missing" case and each later case start from
        // their own state. config.json.bad, though, is carried over from case to case.
        fs::remove(file_path);
        if (c.bytes) write(file_path, *c.bytes);
        SettingsFile file(root_);
        // The user's settings are expected only when there was a file and it was accepted; every
        // other case loads the defaults.
        EXPECT_EQ(file.load(), c.bytes && !c.rejected ? users : default_config());
        file.save(changed);
        EXPECT_EQ(read(file_path), config_text(changed));
        if (!c.rejected) {
            EXPECT_FALSE(fs::exists(bad));
            continue;
        }
        EXPECT_EQ(read(bad), *c.bytes);  // the second rejected file replaces the first one's copy
        // A second save through the same SettingsFile replaces config.json but leaves the copy
        // aside unchanged.
        file.save(default_config());
        EXPECT_EQ(read(bad), *c.bytes);
        EXPECT_EQ(read(file_path), kDefaultFile);
    }
}

// A file far beyond any settings file's size is out of reach: the defaults, and never written
// over (nor kept aside). One at the limit is still read.
TEST_F(ConfigFiles, AFileOverTheSizeLimitIsNeitherReadNorWrittenOver) {
    const fs::path at = root_ / "config.json";
    const std::string start = R"({"theme": "CyberMatrix"})";
    std::string padded = start;
    // Padded with spaces to exactly the limit. Trailing white space is allowed, so the file still
    // parses and its theme is read.
    padded.resize(SettingsFile::kMaxFileBytes, ' ');
    write(at, padded);
    EXPECT_EQ(SettingsFile(root_).load().theme, Theme::CyberMatrix);

    AppConfig changed;
    changed.theme = Theme::ModernDark;
    // Grown without writing: the rest of the file is a hole of zeros.
    for (const std::uintmax_t size : {std::uintmax_t{SettingsFile::kMaxFileBytes} + 1, std::uintmax_t{136'000'000}}) {
        SCOPED_TRACE(size);
        fs::resize_file(at, size);
        SettingsFile file(root_);
        // Above the limit, the file's content is not read at all and the defaults are used.
        EXPECT_EQ(file.load(), default_config());
        file.save(changed);
        file.retry_failed_save(changed);
        // Neither save nor retry_failed_save may change the file: its size and its first bytes
        // must stay as they were, and nothing is copied to config.json.bad.
        EXPECT_EQ(fs::file_size(at), size);
        std::ifstream in(at, std::ios::binary);
        std::string head(start.size(), '\0');
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        EXPECT_EQ(head, start);
        EXPECT_FALSE(fs::exists(root_ / "config.json.bad"));
    }
}

#ifndef _WIN32
// config.json as a link into another folder (a dotfiles or synced folder): the link stays, and
// its target gets each save. (Under Wine the links are Unix links: tests/win/config.)
TEST_F(ConfigFiles, ALinkedFileStaysALinkAndItsTargetGetsEachSave) {
    const fs::path dir = root_ / "PelloraTaskManager";
    const fs::path link = dir / "config.json";
    const fs::path target = root_ / "dotfiles" / "tm.json";
    fs::create_directories(dir);
    fs::create_directories(target.parent_path());
    AppConfig users;
    users.theme = Theme::CyberMatrix;
    write(target, config_text(users));
    // The link is relative, so "../dotfiles/tm.json" resolves from the link's folder to the
    // target.
    fs::create_symlink("../dotfiles/tm.json", link);

    SettingsFile file(dir);
    EXPECT_EQ(file.load(), users);
    for (const Theme theme : {Theme::ModernDark, Theme::SakuraLight}) {
        AppConfig changed;
        changed.theme = theme;
        file.save(changed);
        // After every save config.json is still a link, and the new text is found through its
        // target.
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(read(target), config_text(changed));
    }
    // Each folder holds exactly one entry, so no temporary file or backup is left beside the link
    // or the target.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    EXPECT_EQ(std::distance(fs::directory_iterator(target.parent_path()), fs::directory_iterator()), 1);
}

// A link to a missing file counts as a missing file: the defaults, and the first save creates
// the target where the link points when that folder exists; otherwise nothing is written.
TEST_F(ConfigFiles, ALinkToAMissingFileGetsItsTargetCreated) {
    AppConfig changed;
    changed.theme = Theme::ModernDark;
    for (const bool folder_there : {true, false}) {
        SCOPED_TRACE(folder_there);
        const fs::path base = root_ / (folder_there ? "with_folder" : "without_folder");
        const fs::path dir = base / "PelloraTaskManager";
        const fs::path link = dir / "config.json";
        const fs::path target = base / "dotfiles" / "tm.json";
        fs::create_directories(dir);
        // Only in the first pass does the folder the link points into exist.
        if (folder_there) fs::create_directories(target.parent_path());
        fs::create_symlink("../dotfiles/tm.json", link);

        SettingsFile file(dir);
        EXPECT_EQ(file.load(), default_config());
        file.save(changed);
        file.retry_failed_save(changed);
        EXPECT_TRUE(fs::is_symlink(link));
        if (folder_there) {
            EXPECT_EQ(read(target), config_text(changed));
            // A fresh SettingsFile reads the new settings back through the link.
            EXPECT_EQ(SettingsFile(dir).load(), changed);
        } else {
            // When the target's folder is missing, the save does not create it, and the link is
            // left dangling.
            EXPECT_FALSE(fs::exists(target.parent_path()));
        }
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    }
}
#endif

// Something other than a file at config.json (a folder, a named pipe nobody writes to): the
// run starts from the defaults at once and leaves the entry as it is.
TEST_F(ConfigFiles, NoFileAtTheNameGivesTheDefaultsAndIsLeftAlone) {
    const std::vector<std::pair<const char*, std::function<void(const fs::path&)>>> entries = {
        {"folder", [](const fs::path& at) { fs::create_directory(at); }},
#ifndef _WIN32
        {"named pipe", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
#endif
    };
    AppConfig changed;
    changed.theme = Theme::CyberMatrix;
    for (const auto& [name, make] : entries) {
        SCOPED_TRACE(name);
        const fs::path at = root_ / "config.json";
        // Clears whatever the previous pass left at the name, including a folder.
        fs::remove_all(at);
        make(at);
        // symlink_status reports the entry itself, so a folder or pipe that was replaced by a file
        // or link would show a different type.
        const fs::file_type type = fs::symlink_status(at).type();
        config::SettingsFile file(root_);
        // Opening a pipe for reading would wait for a writer, so this load must return without
        // reading the pipe.
        EXPECT_EQ(file.load(), default_config());
        file.save(changed);
        // The save must leave the entry of the same type it was before, neither replacing it nor
        // removing it.
        EXPECT_EQ(fs::symlink_status(at).type(), type);
    }
}

}  // namespace
