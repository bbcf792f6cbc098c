#pragma once
// The faces of the Wine test prefix, read natively: scripts/wine-fonts names each file under the
// Windows font folder and the Debian file copied there. Tests and benchmarks bake what the
// program bakes in the prefix.
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ui/widgets/fonts.h"

namespace test_fonts {

inline ui::FontReader wine_prefix_reader(const std::filesystem::path& source_dir) {
    std::map<std::string, std::string> files;
    std::ifstream list(source_dir / "scripts" / "wine-fonts");
    for (std::string line; std::getline(list, line);) {
        const std::size_t tab = line.find('\t');
        if (line.empty() || line[0] == '#' || tab == std::string::npos) continue;
        files["C:\\Windows\\Fonts\\" + line.substr(0, tab)] = line.substr(tab + 1);
    }
    return [files](const std::string& path) -> std::optional<platform::FileBytes> {
        const auto it = files.find(path);
        if (it == files.end()) return std::nullopt;
        return ui::read_font_file(it->second);
    };
}

}  // namespace test_fonts
