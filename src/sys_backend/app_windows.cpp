/*
 * Pure helpers for listing application windows: a caption becomes a listed title or none, the
 * cloaked attribute becomes a flag, and PIDs map to process names.
 */
#include "sys_backend/app_windows.h"

#include "platform/text.h"

namespace sys_backend {

std::optional<std::string> app_window_title(std::u16string_view caption) {
    std::string title = platform::trim_white_space(platform::utf16_to_utf8(caption));
    // The desktop's own window; a title that merely resembles it is a real application's.
    if (title.empty() || title == "Program Manager") return std::nullopt;
    return title;
}

bool is_cloaked_attribute(std::optional<std::uint32_t> cloaked) { return cloaked.value_or(0) != 0; }

ProcessNames process_names_by_pid(const std::vector<ProcessRow>& processes) {
    ProcessNames names;
    names.reserve(processes.size());
    // insert_or_assign lets a later row with the same PID replace the earlier name.
    for (const ProcessRow& row : processes) names.insert_or_assign(row.pid, row.name);
    return names;
}

std::string process_name_of(const ProcessNames& names, std::uint32_t pid) {
    const auto it = names.find(pid);
    // The found view is copied, so the result outlives the rows.
    return it == names.end() ? std::string("Unknown") : std::string(it->second);
}

}  // namespace sys_backend
