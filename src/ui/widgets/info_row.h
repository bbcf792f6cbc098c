#pragma once
// One caption and its value, as the information cards and sections list them.
#include <string>

namespace ui {

struct InfoRow {
    std::string label;
    std::string value;
    friend bool operator==(const InfoRow&, const InfoRow&) = default;
};

}  // namespace ui
