/*
 * Builds the GraphSpec of each Performance view graph from the metrics, the history rings, the
 * hardware info and the palette, without drawing anything. The specs hold pointers to rings owned
 * by `history` or by the resolved disk, so no spec may outlive them. single fills the fields every
 * graph shares, and cpu_with_kernel and disk_history_graph add a second series on top of it. The
 * compact list reuses these builders with shorter titles and captions.
 */
#include "ui/perf_tab/graph_specs.h"

#include "ui/perf_tab/perf_texts.h"

using config::KernelOverlay;
using monitor::HardwareInfo;
using monitor::HistoryRing;
using monitor::MonitorHistory;
using monitor::memory_used_pct;
using sys_backend::PerfMetrics;

namespace ui {
namespace {

// A single-series graph: the second series stays null, and scale_max keeps its default of 100 for
// percentage graphs.
GraphSpec single(std::string title, const HistoryRing& ring, Rgba colour, std::string caption) {
    GraphSpec g;
    g.title = std::move(title);
    g.primary = &ring;
    g.primary_colour = colour;
    g.caption = std::move(caption);
    return g;
}

GraphSpec cpu_with_kernel(std::string title, const MonitorHistory& history, KernelOverlay overlay,
                          const ThemePalette& palette, std::string caption) {
    // The kernel ring is always attached; the overlay setting decides only whether it is shown.
    GraphSpec g = single(std::move(title), history.cpu_hist, palette.p16, std::move(caption));
    g.secondary = &history.kernel_hist;
    g.secondary_colour = palette.p17;
    g.show_secondary = overlay == KernelOverlay::Shown;
    return g;
}

}  // namespace

GraphSpec combined_cpu_graph(const PerfMetrics& metrics, const MonitorHistory& history, const HardwareInfo& hardware,
                             KernelOverlay overlay, const ThemePalette& palette) {
    return cpu_with_kernel(hardware.cpu_brand, history, overlay, palette, combined_cpu_caption(metrics, overlay));
}

GraphSpec core_graph(const PerfMetrics& metrics, const MonitorHistory& history, std::size_t core,
                     const ThemePalette& palette) {
    // .at throws std::out_of_range for a core without a ring. Core 3 gets the title "CPU 3".
    return single("CPU " + std::to_string(core), history.core_hists.at(core), palette.p16, core_caption(metrics, core));
}

std::vector<CardGraph> memory_row_graphs(const PerfMetrics& metrics, const MonitorHistory& history,
                                         const HardwareInfo& hardware, const ThemePalette& palette) {
    std::vector<CardGraph> cards;
    cards.push_back({"物理メモリ使用量の履歴", single("RAM", history.mem_hist, palette.p18, memory_caption(metrics))});
    cards.push_back({"GPU 使用率", single(hardware.gpu_name, history.gpu_hist, palette.p19, gpu_caption(metrics))});
    // The NPU card is added only when the NPU is available, and only in that branch is npu.info
    // dereferenced for its name.
    if (hardware.npu.available()) {
        cards.push_back({"NPU 使用率 (AI アクセラレータ)",
                         single(hardware.npu.info->name, history.npu_hist, palette.p20, pct_text(metrics.npu_pct, 1))});
    }
    return cards;
}

GraphSpec disk_history_graph(const SelectedDisk& disk, float peak, const ThemePalette& palette) {
    // The read ring is dereferenced here, while the write ring is kept as the pointer it is. The
    // scale follows the disk peak through disk_scale_max instead of the fixed 100.
    GraphSpec g = single(kDiskGraphTitle, *disk.read_hist, palette.p21, disk_caption(disk));
    g.secondary = disk.write_hist;
    g.secondary_colour = palette.p22;
    g.show_secondary = true;
    g.scale_max = disk_scale_max(peak);
    return g;
}

std::vector<GraphSpec> compact_graphs(const PerfMetrics& metrics, const MonitorHistory& history,
                                      const HardwareInfo& hardware, KernelOverlay overlay, const SelectedDisk& disk,
                                      float peak, const ThemePalette& palette) {
    std::vector<GraphSpec> graphs;
    // The compact caption is the total alone, whatever the overlay.
    graphs.push_back(cpu_with_kernel("CPU", history, overlay, palette, pct_text(metrics.cpu_total_pct, 1)));
    graphs.push_back(single("メモリ", history.mem_hist, palette.p18, pct_text(memory_used_pct(metrics), 1)));
    // The compact disk graph reuses the full builder and replaces only its title.
    GraphSpec d = disk_history_graph(disk, peak, palette);
    d.title = compact_disk_title(disk.name);
    graphs.push_back(std::move(d));
    graphs.push_back(single("GPU", history.gpu_hist, palette.p19, pct_text(metrics.gpu_pct, 1)));
    if (hardware.npu.available()) {
        graphs.push_back(single("NPU", history.npu_hist, palette.p20, pct_text(metrics.npu_pct, 1)));
    }
    return graphs;
}

}  // namespace ui
