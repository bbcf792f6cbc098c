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

SettingsText read_settings_text(const std::filesystem::path& path) {
    const std::string name = utf8_of(path);
    const auto give_up_at = std::chrono::steady_clock::now() + kHeldFileWait;
    for (;;) {
        auto read = platform::read_whole_file(name);
        if (auto* bytes = std::get_if<std::string>(&read)) return {std::move(*bytes)};
        const platform::FileFault fault = std::get<platform::FileReadError>(read).fault;
        switch (platform::on_read_fault(fault, std::chrono::steady_clock::now() < give_up_at)) {
        case platform::FaultAction::Retry: std::this_thread::sleep_for(kHeldFilePause); break;
        case platform::FaultAction::GiveUp: return {};
        case platform::FaultAction::SkipSaves: return {std::nullopt, true};
        }
    }
}

AppConfig config_of(const SettingsText& read) {
    if (!read.text) return default_config();
    return parse_config(*read.text).value_or(default_config());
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
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        if (ec) return;
        // The old file stays whole until the new one is complete; failures are passed over.
        platform::replace_whole_file(utf8_of(dir / kFileName), config_text(config));
    } catch (const std::exception&) {
        // Settings that cannot be written are passed over.
    }
}

AppConfig SettingsFile::load() {
    // Until the file is known to be read or missing, nothing may be written over it.
    out_of_reach_ = true;
    try {
        const SettingsText read = read_settings_text(dir_ / kFileName);
        out_of_reach_ = read.out_of_reach;
        return config_of(read);
    } catch (const std::exception&) {
        return default_config();
    }
}

void SettingsFile::save(const AppConfig& config) const {
    if (!out_of_reach_) save_config(config, dir_);
}

}  // namespace config
