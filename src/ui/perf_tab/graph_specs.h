#pragma once
// What each history graph of the Performance view shows (title, series, colours, scale,
// caption) as plain values, so the choice of graphs is decided without drawing.
#include <cstddef>
#include <string>
#include <vector>

#include "config/config.h"
#include "monitor/history.h"
#include "monitor/monitor_records.h"
#include "sys_backend/records.h"
#include "ui/perf_tab/selected_disk.h"
#include "ui/themes/palette.h"

namespace ui {

inline constexpr const char* kDiskGraphTitle = "緑: 読取 (Read)   黄/橙: 書込 (Write)";

struct GraphSpec {
    std::string title;
    const monitor::HistoryRing* primary = nullptr;  // never null once built
    const monitor::HistoryRing* secondary = nullptr;
    Rgba primary_colour{};
    Rgba secondary_colour{};
    bool show_secondary = false;
    float scale_max = 100.0f;
    std::string caption;
};

// A graph card of the memory row.
struct CardGraph {
    std::string card_title;
    GraphSpec graph;
};

// The one CPU graph of the Combined layout (also shown before any per-core ring exists).
GraphSpec combined_cpu_graph(const sys_backend::PerfMetrics& metrics, const monitor::MonitorHistory& history,
                             const monitor::HardwareInfo& hardware, config::KernelOverlay overlay,
                             const ThemePalette& palette);

// The cell of logical CPU `core` (below history.core_hists.size()).
GraphSpec core_graph(const sys_backend::PerfMetrics& metrics, const monitor::MonitorHistory& history, std::size_t core,
                     const ThemePalette& palette);

// Memory, GPU and, when the NPU is known, NPU, left to right.
std::vector<CardGraph> memory_row_graphs(const sys_backend::PerfMetrics& metrics,
                                         const monitor::MonitorHistory& history, const monitor::HardwareInfo& hardware,
                                         const ThemePalette& palette);

// The read/write graph of the disk row.
GraphSpec disk_history_graph(const SelectedDisk& disk, float peak, const ThemePalette& palette);

// The compact mode's graphs, top to bottom: CPU, memory, disk, GPU and, with an NPU, NPU.
std::vector<GraphSpec> compact_graphs(const sys_backend::PerfMetrics& metrics, const monitor::MonitorHistory& history,
                                      const monitor::HardwareInfo& hardware, config::KernelOverlay overlay,
                                      const SelectedDisk& disk, float peak, const ThemePalette& palette);

}  // namespace ui
