#pragma once
// The settings the program keeps between runs, and config.json, the file that holds them.
//
// Reading never fails as far as callers can see: a file that is missing, unreadable or not
// exactly what the program writes yields the defaults. Writing reports nothing either, and is
// skipped for a run that found the file there but could not read it (SettingsFile).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/file_read.h"
#include "platform/file_write.h"
#include "platform/result.h"

namespace config {

// Each enumeration is one byte holding the variant's position; other modules index their
// tables by it. In the file a variant is written by its name.
enum class Theme : std::uint8_t { Win9xClassic, WinXpLuna, WinXpRoyaleDark, ModernDark, CyberMatrix, SakuraLight };
enum class Tab : std::uint8_t { Applications, Processes, Services, Performance, PerfMonitor, Networking, SystemInfo };
enum class UpdateSpeed : std::uint8_t { High, Normal, Low, Paused };
enum class CpuLayout : std::uint8_t { Combined, PerCore };
enum class KernelOverlay : std::uint8_t { Hidden, Shown };
enum class WindowPin : std::uint8_t { Normal, AlwaysOnTop };
enum class ProcTreeMode : std::uint8_t { Flat, Tree };
enum class SysScope : std::uint8_t { AllUsers, UserOnly };
enum class ProcSortCol : std::uint8_t { Name, Pid, User, Cpu, Memory, Gpu, Npu, DiskIo, Threads };
enum class SortDir : std::uint8_t { Asc, Desc };
enum class ConfirmMode : std::uint8_t { Prompt, Immediate };

struct AppConfig {
    Theme theme = Theme::WinXpLuna;
    Tab active_tab = Tab::Performance;
    UpdateSpeed update_speed = UpdateSpeed::Normal;
    CpuLayout cpu_layout = CpuLayout::PerCore;
    KernelOverlay kernel_overlay = KernelOverlay::Shown;
    WindowPin window_pin = WindowPin::Normal;
    ProcTreeMode proc_tree_mode = ProcTreeMode::Flat;
    SysScope sys_scope = SysScope::AllUsers;
    ProcSortCol proc_sort_col = ProcSortCol::Cpu;
    SortDir proc_sort_dir = SortDir::Desc;
    ConfirmMode confirm_mode = ConfirmMode::Prompt;
    // Ids of the PerfMon counters that are switched on; any text is kept, duplicates too.
    std::vector<std::string> perfmon_enabled_ids{"cpu_total", "cpu_kernel", "mem_pct", "gpu_pct", "npu_pct"};
    std::optional<std::uint32_t> watched_pid;

    bool operator==(const AppConfig&) const = default;
};

AppConfig default_config();

// The settings folder: `roaming_dir` (the user's roaming application-data folder, as
// platform::roaming_app_data_dir() gives it) joined with "PelloraTaskManager"; the current
// directory's "PelloraTaskManager" when the roaming folder could not be had.
std::filesystem::path config_dir(const platform::Result<std::string>& roaming_dir);

// config.json in the settings folder `dir`; the defaults for whatever cannot be read. A file
// held by another program is waited for up to 2 s. Never creates or changes anything.
AppConfig load_config(const std::filesystem::path& dir);

// Writes config.json in `dir`, creating the folder first. The text goes to config.json.tmp
// beside it, which then takes config.json's place in one rename, so a crash or a full disk
// leaves the old file or the new one, whole, and never none. A config.json.tmp left by a save
// cut short is never read; the next save writes over it. A config.json that is a symbolic link
// is followed, as SettingsFile does. Failures are swallowed: the settings stay in memory.
void save_config(const AppConfig& config, const std::filesystem::path& dir);

// config.json as one run of the program uses it: read once at start, written at each save.
// - Where: the file's final path is found when it is read, so that a config.json that is a
//   symbolic link (into a synced or dotfiles folder) stays the link and its target gets each
//   save. A link to a missing file counts as a missing file; the first save creates the target
//   where the link points if the target's folder exists, and writes nothing otherwise.
// - Out of reach: when the file is there at start but cannot be read (held by another program
//   beyond the wait, closed to this user, larger than kMaxFileBytes), the run goes on with the
//   defaults and none of its saves writes over the file, whose settings come back at the next
//   start.
// - Rejected: a file that was read but not accepted (not JSON, wrong values, a byte-order mark)
//   is copied whole to config.json.bad beside it (beside the link's target, under the target's
//   name), over an older one, before the first save writes over it, so that its settings can be
//   recovered by hand. A missing file is created by the first save.
// - Failed saves: a save that fails (the file held by a backup or sync tool, a full disk) is
//   remembered, and retry_failed_save tries again until one succeeds; any save that succeeds
//   clears it.
class SettingsFile {
public:
    // A real settings file is a few kilobytes; one larger than this is out of reach, so that
    // the start stays quick whatever lies at the name.
    static constexpr std::uint64_t kMaxFileBytes = 16u << 20;

    SettingsFile() = default;
    explicit SettingsFile(std::filesystem::path dir);

    AppConfig load();
    void save(const AppConfig& config);
    // Saves `config` when the last save failed, without waiting for a held file: the next call
    // is the next try. Does nothing otherwise.
    void retry_failed_save(const AppConfig& config);

private:
    bool write(const AppConfig& config, platform::HeldFileWait wait);
    bool keep_rejected_file(platform::HeldFileWait wait) const;

    std::filesystem::path dir_;
    platform::FinalPath place_;   // where saves go, found by load (a link to a missing file: created first)
    bool out_of_reach_ = false;   // there at load but not read: saves are skipped
    bool keep_rejected_ = false;  // read but not accepted: to be copied aside before the first save
    bool save_failed_ = false;    // the last save failed: tried again by retry_failed_save
};

// The exact bytes of config.json for `config`: UTF-8, two-space indent, no final line feed.
std::string config_text(const AppConfig& config);

// The settings a file's text holds; none when the text is not acceptable. Accepted: an
// object of the field names in any order (unknown keys ignored, a name twice rejected,
// missing fields defaulted), or an array of the values in declaration order, at most 13.
// Enumerations are a variant name or {"Name": null}; watched_pid is null or 0..4294967295.
// Strict JSON: no byte-order mark, comments, trailing commas or trailing text.
std::optional<AppConfig> parse_config(std::string_view text);

}  // namespace config
