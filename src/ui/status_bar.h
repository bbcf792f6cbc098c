#pragma once
// The status bar: a row of sunken cells with the process count, CPU load, memory, disk rates,
// the NPU load (only with an NPU) and the status message.
#include <string>
#include <string_view>
#include <vector>

#include "sys_backend/records.h"
#include "ui/app.h"
#include "ui/themes/palette.h"
#include "ui/widgets/geometry.h"

namespace ui {

inline constexpr float kStatusCellHeight = 22.0f;  // logical pixels
inline constexpr float kStatusMessageMinWidth = 80.0f;
// The width the message keeps in a narrow window, fixed cells giving way for it.
inline constexpr float kStatusMessageReadableWidth = 180.0f;

struct MemoryTexts {
    std::string used;  // "1234.5 MB"
    std::string total;
};
// Used and total physical memory in megabytes with one decimal (not format_bytes).
MemoryTexts memory_texts(const sys_backend::PerfMetrics& metrics);

// "ディスク: R {read} / W {write}" with format_rate.
std::string disk_text(const sys_backend::PerfMetrics& metrics);

struct StatusCell {
    std::string text;
    float width = 0;  // logical pixels; 0 for the message cell, which takes what is left
    // 0: always shown; otherwise the cell is left out of a row too narrow for it and a readable
    // message, the highest first.
    int give_way = 0;
};

// The cells from left to right: five without an NPU, six with one; the message cell is last.
std::vector<StatusCell> status_cells(const sys_backend::PerfMetrics& metrics, bool npu_available,
                                     const MemoryTexts& memory, std::string_view disk, std::string_view status_message);

// The message cell's width: the free width of the row, at least 80.
float status_message_width(float free_width, float dpi_scale);

// The cells drawn in a row `row_width` toolkit pixels wide with `spacing` between cells, their
// widths in toolkit pixels: while the message would get less than its readable width, the cell
// that gives way first is left out (disk, then NPU, then memory); the message takes the rest.
std::vector<StatusCell> fit_status_cells(std::vector<StatusCell> cells, float row_width, float spacing,
                                         float dpi_scale);

// The bottom panel's contents, drawn into the current window.
void status_bar(TaskManagerApp& app);

// The cells in one row that does not wrap.
void status_bar_fields(TaskManagerApp& app, const MemoryTexts& memory, std::string_view disk);

// One sunken cell of width x 22 (toolkit pixels) with its text as the next layout item.
void status_cell(std::string_view text, float width, const ThemePalette& palette, const FontSet& fonts);

}  // namespace ui
