/*
 * Splits a typed command into file and parameters, and builds Explorer's select command line, as
 * plain string work.
 */
#include "sys_backend/command_split.h"

#include "platform/text.h"

namespace sys_backend {

std::optional<TaskCommand> split_task_command(std::string_view command_line) {
    const std::string text = platform::trim_white_space(command_line);
    if (text.empty()) return std::nullopt;

    if (text.front() == '"') {
        const std::size_t closing = text.find('"', 1);
        if (closing != std::string::npos) {
            // For "C:\Tools\a b.exe" -x the file is C:\Tools\a b.exe and the parameters are -x.
            return TaskCommand{text.substr(1, closing - 1),
                               platform::trim_white_space(std::string_view(text).substr(closing + 1))};
        }
    }
    // Each step decodes one code point and advances pos; start marks where that code point began,
    // so the file ends just before the white space.
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t start = pos;
        if (platform::is_white_space(platform::decode_utf8_at(text, pos))) {
            return TaskCommand{text.substr(0, start), platform::trim_white_space(std::string_view(text).substr(pos))};
        }
    }
    // With no white space, the whole text is the file.
    return TaskCommand{text, {}};
}

std::string explorer_select_command_line(std::string_view path) {
    std::string line = "explorer.exe /select,\"";
    line += path;
    line += '"';
    return line;
}

}  // namespace sys_backend
