/*
 * Turns the NPU query's printed line into a status: the text is sanitized and trimmed, then split
 * at the first "|" into name and vendor, each trimmed again.
 */
#include "sys_backend/npu_parse.h"

#include <string>

#include "platform/text.h"

namespace sys_backend {

NpuStatus parse_npu_output(std::string_view stdout_bytes) {
    const std::string text = platform::trim_white_space(platform::sanitize_utf8(stdout_bytes));
    if (text.empty()) return {};
    NpuInfo info;
    const std::size_t bar = text.find('|');
    if (bar == std::string::npos) {
        info.name = text;
        info.vendor = "Unknown";
    } else {
        info.name = platform::trim_white_space(std::string_view(text).substr(0, bar));
        info.vendor = platform::trim_white_space(std::string_view(text).substr(bar + 1));
    }
    // An empty name, as in "|Vendor", means NotDetected even when a vendor is given.
    if (info.name.empty()) return {};
    return NpuStatus{std::move(info)};
}

}  // namespace sys_backend
