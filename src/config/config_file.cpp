#include <chrono>
#include <system_error>
#include <thread>
#include <variant>

#include "config/config.h"
#include "platform/file_faults.h"
#include "platform/file_read.h"
#include "platform/file_write.h"
#include "platform/text.h"

namespace config {

namespace {

constexpr const char* kFolderName = "PelloraTaskManager";
constexpr const char* kFileName = "config.json";

std::filesystem::path path_from_utf8(std::string_view utf8) {
    const std::string valid = platform::sanitize_utf8(utf8);
    return std::filesystem::path(std::u8string(valid.begin(), valid.end()));
}

// A file held by another program (a scanner, a sync client, a backup) is tried again every
// kHeldFilePause until kHeldFileWait has passed.
constexpr std::chrono::milliseconds kHeldFileWait{2000};
constexpr std::chrono::milliseconds kHeldFilePause{50};

std::string utf8_of(const std::filesystem::path& path) {
    const std::u8string utf8 = path.u8string();
    return std::string(utf8.begin(), utf8.end());
}

struct SettingsText {
    std::optional<std::string> text;  // none: missing or out of reach
    bool out_of_reach = false;        // there, but it could not be opened or read
};

SettingsText read_settings_text(const std::string& path) {
    const auto give_up_at = std::chrono::steady_clock::now() + kHeldFileWait;
    for (;;) {
        auto read = platform::read_whole_file(path, SettingsFile::kMaxFileBytes);
        if (auto* bytes = std::get_if<std::string>(&read)) return {std::move(*bytes)};
        const platform::FileFault fault = std::get<platform::FileReadError>(read).fault;
        switch (platform::on_read_fault(fault, std::chrono::steady_clock::now() < give_up_at)) {
        case platform::FaultAction::Retry: std::this_thread::sleep_for(kHeldFilePause); break;
        case platform::FaultAction::GiveUp: return {};
        case platform::FaultAction::SkipSaves: return {std::nullopt, true};
        }
    }
}

bool make_folder(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return !ec;
}

// Where config.json in `dir` leads now; none when that cannot be told (a loop of links, a
// folder closed to this user), and nothing may be written.
std::optional<platform::FinalPath> place_in(const std::filesystem::path& dir) {
    auto found = platform::final_path(utf8_of(dir / kFileName));
    if (auto* place = std::get_if<platform::FinalPath>(&found)) return std::move(*place);
    return std::nullopt;
}

// Puts `text` at `place`, first creating the missing target of a link there (which `place`
// then names); false when nothing was saved.
bool write_at(platform::FinalPath& place, std::string_view text, platform::HeldFileWait wait) {
    if (place.kind == platform::PathKind::DanglingLink) {
        auto created = platform::create_link_target(place.path);
        if (!std::holds_alternative<std::string>(created)) return false;
        place = {std::move(std::get<std::string>(created)), platform::PathKind::Found};
    }
    return !platform::replace_whole_file(place.path, text, wait);
}

}  // namespace

std::filesystem::path config_dir(const platform::Result<std::string>& roaming_dir) {
    std::filesystem::path base(".");
    if (roaming_dir.ok() && !roaming_dir.value().empty()) base = path_from_utf8(roaming_dir.value());
    return base / kFolderName;
}

AppConfig load_config(const std::filesystem::path& dir) { return SettingsFile(dir).load(); }

void save_config(const AppConfig& config, const std::filesystem::path& dir) {
    try {
        if (!make_folder(dir)) return;
        std::optional<platform::FinalPath> place = place_in(dir);
        // The old file stays whole until the new one is complete; failures are passed over.
        if (place) write_at(*place, config_text(config), platform::HeldFileWait::Moment);
    } catch (const std::exception&) {
        // Settings that cannot be written are passed over.
    }
}

SettingsFile::SettingsFile(std::filesystem::path dir)
    : dir_(std::move(dir)), place_{utf8_of(dir_ / kFileName), platform::PathKind::Missing} {}

AppConfig SettingsFile::load() {
    // Until the file is known to be read or missing, nothing may be written over it.
    out_of_reach_ = true;
    keep_rejected_ = false;
    try {
        std::optional<platform::FinalPath> place = place_in(dir_);
        if (!place) return default_config();
        place_ = std::move(*place);
        if (place_.kind != platform::PathKind::Found) {
            out_of_reach_ = false;
            return default_config();
        }
        const SettingsText read = read_settings_text(place_.path);
        out_of_reach_ = read.out_of_reach;
        if (!read.text) return default_config();
        std::optional<AppConfig> accepted = parse_config(*read.text);
        keep_rejected_ = !accepted;
        return accepted.value_or(default_config());
    } catch (const std::exception&) {
        return default_config();
    }
}

void SettingsFile::save(const AppConfig& config) {
    if (!out_of_reach_) save_failed_ = !write(config, platform::HeldFileWait::Moment);
}

void SettingsFile::retry_failed_save(const AppConfig& config) {
    if (save_failed_ && !out_of_reach_) save_failed_ = !write(config, platform::HeldFileWait::None);
}

bool SettingsFile::write(const AppConfig& config, platform::HeldFileWait wait) {
    try {
        if (!make_folder(dir_)) return false;
        // The user's only copy of settings the run could not take is kept before anything is
        // written over it; while it cannot be kept, nothing is.
        if (keep_rejected_ && !keep_rejected_file(wait)) return false;
        keep_rejected_ = false;
        return write_at(place_, config_text(config), wait);
    } catch (const std::exception&) {
        return false;
    }
}

// Copied, not renamed: config.json stays in place until the new settings replace it whole.
bool SettingsFile::keep_rejected_file(platform::HeldFileWait wait) const {
    auto read = platform::read_whole_file(place_.path, kMaxFileBytes);
    if (const auto* failed = std::get_if<platform::FileReadError>(&read)) {
        return failed->fault == platform::FileFault::Missing;  // gone meanwhile: nothing to keep
    }
    return !platform::replace_whole_file(place_.path + ".bad", std::get<std::string>(read), wait);
}

}  // namespace config
