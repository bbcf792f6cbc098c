#pragma once
// The string form shared by the program's own JSON writers (config.json and snapshots).
#include <string>
#include <string_view>

namespace config {

// Appends `text` as a JSON string in double quotes. Only the double quote, the backslash and
// the controls below U+0020 are escaped (\" \\ \b \t \n \f \r, the rest as \u00xx in
// lower-case hex); every other character, the slash and non-ASCII text included, is written
// unchanged. Bytes that are not UTF-8 become U+FFFD, so the file always reads back.
void append_json_string(std::string& out, std::string_view text);

}  // namespace config
