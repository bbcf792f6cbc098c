/*
 * Builds and draws the status bar. status_cells turns the metrics into cells, each with a width in
 * points and a give-way rank. fit_status_cells scales the widths by DPI and drops cells by rank
 * until the final status-message cell has room, then gives that cell the width that is left.
 * status_cell paints each cell as a sunken bevel with the text cut to fit, and status_bar adds two
 * scaled units of padding above and below the row.
 */
#include "ui/status_bar.h"

#include <algorithm>

#include <imgui.h>

#include "ui/widgets/format.h"
#include "ui/widgets/paint.h"
#include "ui/widgets/widgets.h"

using sys_backend::PerfMetrics;

namespace ui {

namespace {
constexpr float kCellTextPt = 11.5f;
constexpr double kMiB = 1048576.0;
}  // namespace

MemoryTexts memory_texts(const PerfMetrics& metrics) {
    // Bytes are divided by 2^20 and shown with one decimal place. For example, 1610612736 bytes
    // becomes "1536.0 MB".
    return MemoryTexts{format_fixed(static_cast<double>(metrics.mem_used_bytes) / kMiB, 1) + " MB",
                       format_fixed(static_cast<double>(metrics.mem_total_bytes) / kMiB, 1) + " MB"};
}

std::string disk_text(const PerfMetrics& metrics) {
    return "ディスク: R " + format_rate(metrics.disk_read_bps) + " / W " + format_rate(metrics.disk_write_bps);
}

std::vector<StatusCell> status_cells(const PerfMetrics& metrics, bool npu_available, const MemoryTexts& memory,
                                     std::string_view disk, std::string_view status_message) {
    std::vector<StatusCell> cells;
    // The number is each cell's width in points, and the third value is its give-way rank: disk
    // (3) is dropped first, then NPU (2), then memory (1).
    cells.push_back({"プロセス: " + std::to_string(metrics.process_count), 102});
    cells.push_back({"CPU 使用率: " + format_fixed(metrics.cpu_total_pct, 0) + "%", 108});
    cells.push_back({"メモリ: " + memory.used + " / " + memory.total, 172, 1});
    cells.push_back({std::string(disk), 212, 3});
    if (npu_available) cells.push_back({"NPU: " + format_fixed(metrics.npu_pct, 0) + "%", 82, 2});
    // The message cell must stay last, and its width of 0 is replaced by fit_status_cells.
    cells.push_back({std::string(status_message), 0});
    return cells;
}

float status_message_width(float free_width, float dpi_scale) {
    // Never narrower than the scaled minimum width, even when that is more than the free width.
    return std::max(kStatusMessageMinWidth * dpi_scale, free_width);
}

std::vector<StatusCell> fit_status_cells(std::vector<StatusCell> cells, float row_width, float spacing,
                                         float dpi_scale) {
    if (cells.empty()) return cells;
    // Every cell except the last is scaled, because the last one is sized from what remains.
    for (std::size_t i = 0; i + 1 < cells.size(); ++i) cells[i].width *= dpi_scale;
    auto free_width = [&] {
        float used = 0;
        // Each fixed cell uses its width plus one spacing.
        for (std::size_t i = 0; i + 1 < cells.size(); ++i) used += cells[i].width + spacing;
        return row_width - used;
    };
    // For example, at scale 1 with a row of 700 and spacing 8, the fixed cells use 676 + 40 = 716,
    // so the free width is −16. Dropping disk leaves 464 + 32 = 496 and a free width of 204.
    while (free_width() < kStatusMessageReadableWidth * dpi_scale) {
        const auto first_to_go =
            std::max_element(cells.begin(), cells.end() - 1,
                             [](const StatusCell& a, const StatusCell& b) { return a.give_way < b.give_way; });
        // The loop stops when only the message cell is left or when the highest remaining rank is
        // 0.
        if (first_to_go == cells.end() - 1 || first_to_go->give_way == 0) break;
        cells.erase(first_to_go);
    }
    cells.back().width = status_message_width(free_width(), dpi_scale);
    return cells;
}

void status_cell(std::string_view text, float width, const ThemePalette& palette, const FontSet& fonts) {
    const float scale = fonts.dpi_scale;
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const ImVec2 size(width, kStatusCellHeight * scale);
    ImGui::Dummy(size);
    ImDrawList& painter = *ImGui::GetWindowDrawList();
    const Rect cell{origin.x, origin.y, origin.x + size.x, origin.y + size.y};
    draw_bevel(painter, cell, BevelStyle::Sunken, palette, palette.p0, scale);
    // The text area is inset 6 scaled units on each side and 2 scaled units at the top and bottom.
    const Rect area{cell.x0 + 6 * scale, cell.y0 + 2 * scale, cell.x1 - 6 * scale, cell.y1 - 2 * scale};
    // A text longer than the cell ends in "…", so the cut shows.
    const FontChoice font = text_font(fonts, FontFamily::Proportional, kCellTextPt);
    const std::string shown =
        fit_with_ellipsis(text, area.x1 - area.x0, [&font](std::string_view s) { return text_size(font, s).x; });
    // std::max keeps the clip rectangle from turning inverted when the cell is narrower than its
    // two insets.
    painter.PushClipRect(ImVec2(area.x0, area.y0), ImVec2(std::max(area.x0, area.x1), area.y1), true);
    draw_text(painter, fonts, FontFamily::Proportional, kCellTextPt, Point{area.x0, area.y0}, TextAnchor::TopLeft,
              palette.p6, shown);
    painter.PopClipRect();
}

void status_bar_fields(TaskManagerApp& app, const MemoryTexts& memory, std::string_view disk) {
    const float scale = app.dpi_scale;
    const std::vector<StatusCell> cells =
        fit_status_cells(status_cells(app.metrics, app.monitor.hardware.npu.available(), memory, disk,
                                      app.status_message),
                         ImGui::GetContentRegionAvail().x, ImGui::GetStyle().ItemSpacing.x, scale);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // SameLine before every cell except the first keeps all the cells on one row.
        if (i > 0) ImGui::SameLine();
        status_cell(cells[i].text, cells[i].width, app.palette, app.fonts);
    }
}

void status_bar(TaskManagerApp& app) {
    const float scale = app.dpi_scale;
    ImGui::Dummy(ImVec2(0, 2 * scale));
    const MemoryTexts memory = memory_texts(app.metrics);
    const std::string disk = disk_text(app.metrics);
    status_bar_fields(app, memory, disk);
    ImGui::Dummy(ImVec2(0, 2 * scale));
}

}  // namespace ui
