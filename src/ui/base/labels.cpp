/*
 * Looks up the label tables of labels.h by index, giving an empty string for any index past a
 * table's end.
 */
#include "ui/base/labels.h"

namespace ui {

std::string priority_label_of(std::uint8_t index) {
    return index < kPriorityLabels.size() ? std::string(kPriorityLabels[index]) : std::string();
}

std::string start_type_label_of(std::uint8_t position) {
    return position < kStartTypeLabels.size() ? std::string(kStartTypeLabels[position]) : std::string();
}

}  // namespace ui
