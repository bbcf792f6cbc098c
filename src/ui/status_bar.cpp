#include "ui/status_bar.h"

#include <algorithm>

#include <imgui.h>

#include "ui/widgets/format.h"
#include "ui/widgets/paint.h"
#include "ui/widgets/widgets.h"

namespace ui {

namespace {
constexpr float kCellTextPt = 11.5f;
constexpr double kMiB = 1048576.0;
}  // namespace

MemoryTexts memory_texts(const PerfMetrics& metrics) {
    return MemoryTexts{format_fixed(static_cast<double>(metrics.mem_used_bytes) / kMiB, 1) + " MB",
                       format_fixed(static_cast<double>(metrics.mem_total_bytes) / kMiB, 1) + " MB"};
}

std::string disk_text(const PerfMetrics& metrics) {
    return "ディスク: R " + format_rate(metrics.disk_read_bps) + " / W " + format_rate(metrics.disk_write_bps);
}

std::vector<StatusCell> status_cells(const PerfMetrics& metrics, bool npu_available, const MemoryTexts& memory,
                                     std::string_view disk, std::string_view status_message) {
    std::vector<StatusCell> cells;
    cells.push_back({"プロセス: " + std::to_string(metrics.process_count), 102});
    cells.push_back({"CPU 使用率: " + format_fixed(metrics.cpu_total_pct, 0) + "%", 108});
    cells.push_back({"メモリ: " + memory.used + " / " + memory.total, 172});
    cells.push_back({std::string(disk), 212});
    if (npu_available) cells.push_back({"NPU: " + format_fixed(metrics.npu_pct, 0) + "%", 82});
    cells.push_back({std::string(status_message), 0});
    return cells;
}

float status_message_width(float free_width, float dpi_scale) {
    return std::max(kStatusMessageMinWidth * dpi_scale, free_width);
}

void status_cell(std::string_view text, float width, const ThemePalette& palette, const FontSet& fonts) {
    const float scale = fonts.dpi_scale;
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const ImVec2 size(width, kStatusCellHeight * scale);
    ImGui::Dummy(size);
    ImDrawList& painter = *ImGui::GetWindowDrawList();
    const Rect cell{origin.x, origin.y, origin.x + size.x, origin.y + size.y};
    draw_bevel(painter, cell, BevelStyle::Sunken, palette, palette.p0, scale);
    const Rect area{cell.x0 + 6 * scale, cell.y0 + 2 * scale, cell.x1 - 6 * scale, cell.y1 - 2 * scale};
    painter.PushClipRect(ImVec2(area.x0, area.y0), ImVec2(std::max(area.x0, area.x1), area.y1), true);
    draw_text(painter, fonts, FontFamily::Proportional, kCellTextPt, Point{area.x0, area.y0}, TextAnchor::TopLeft,
              palette.p6, text);
    painter.PopClipRect();
}

void status_bar_fields(TaskManagerApp& app, const MemoryTexts& memory, std::string_view disk) {
    const float scale = app.dpi_scale;
    const std::vector<StatusCell> cells =
        status_cells(app.metrics, app.monitor.hardware.npu.available(), memory, disk, app.status_message);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) ImGui::SameLine();
        const bool message = i + 1 == cells.size();
        const float width = message ? status_message_width(ImGui::GetContentRegionAvail().x, scale)
                                    : cells[i].width * scale;
        status_cell(cells[i].text, width, app.palette, app.fonts);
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
