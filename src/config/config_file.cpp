#include <fstream>
#include <iterator>
#include <system_error>

#include "config/config.h"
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

std::optional<std::string> read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return text;
}

}  // namespace

std::filesystem::path config_dir(const platform::Result<std::string>& roaming_dir) {
    std::filesystem::path base(".");
    if (roaming_dir.ok() && !roaming_dir.value().empty()) base = path_from_utf8(roaming_dir.value());
    return base / kFolderName;
}

AppConfig load_config(const std::filesystem::path& dir) {
    try {
        const auto text = read_file(dir / kFileName);
        if (!text) return default_config();
        return parse_config(*text).value_or(default_config());
    } catch (const std::exception&) {
        return default_config();
    }
}

void save_config(const AppConfig& config, const std::filesystem::path& dir) {
    try {
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        if (ec) return;
        // The old file stays whole until the new one is complete; failures are passed over.
        const std::u8string path = (dir / kFileName).u8string();
        platform::replace_whole_file(std::string(path.begin(), path.end()), config_text(config));
    } catch (const std::exception&) {
        // Settings that cannot be written are passed over.
    }
}

}  // namespace config
