#pragma once
// The Japanese names of the process priority classes and the service start types, one table
// each, for the views that offer them and the status line that reports a change.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace ui {

// By PriorityClass index: Idle, BelowNormal, Normal, AboveNormal, High, Realtime.
inline constexpr std::array<std::string_view, 6> kPriorityLabels = {
    "低 (Idle)", "通常以下", "通常", "通常以上", "高", "リアルタイム",
};

// By ServiceStartType position: Auto, AutoDelayed, Manual, Disabled, Unknown.
inline constexpr std::array<std::string_view, 5> kStartTypeLabels = {
    "自動", "自動 (遅延開始)", "手動", "無効", "不明",
};

// The label of a PriorityClass index and of a ServiceStartType position; "" out of range.
std::string priority_label_of(std::uint8_t index);
std::string start_type_label_of(std::uint8_t position);

}  // namespace ui
