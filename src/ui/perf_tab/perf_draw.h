#pragma once
// Drawing pieces shared by the Performance view's parts: what they all read, the action they
// write, and labels, rows and graphs at the sizes the view asks for.
#include <string_view>

#include <imgui.h>

#include "config/config.h"
#include "monitor/history.h"
#include "monitor/monitor_records.h"
#include "sys_backend/records.h"
#include "ui/base/ui_action.h"
#include "ui/perf_tab/graph_specs.h"
#include "ui/themes/palette.h"
#include "ui/widgets/fonts.h"
#include "ui/widgets/spacing.h"
#include "ui/widgets/widgets.h"

namespace ui {

// The view's read-only inputs for one frame.
struct PerfViewInputs {
    const sys_backend::PerfMetrics& metrics;
    const monitor::MonitorHistory& history;
    const monitor::HardwareInfo& hardware;
    config::CpuLayout cpu_layout;
    config::KernelOverlay kernel_overlay;
    const ThemePalette& palette;
    const FontSet& fonts;

    bool npu_known() const { return hardware.npu.available(); }
    float scale() const;
};

UiAction compact_mode_action(bool on);

// The width a card's contents may take from here to the right edge, keeping the card's right
// margin inside the window.
float card_inner_width(const FontSet& fonts);

// A label as the next item, at pt in `family`; `row_height` (pixels) centres it vertically in
// a taller row, e.g. beside a button.
void sized_label(const FontSet& fonts, FontFamily family, float pt, Rgba colour, std::string_view text,
                 bool strong = false, float row_height = 0);

// A selectable of `size` whose text (any bytes: nothing in it is read as an identity) is drawn
// at pt, in p10 on the selection and p6 otherwise. True on a click.
bool selectable_text(const char* id, std::string_view text, bool selected, ImVec2 size, float pt,
                     const ThemePalette& palette, const FontSet& fonts);

// One label/value line of `width`: the label at 12 pt in p7, the value right-aligned at 12 pt,
// strong, monospace, in p6.
void info_row(std::string_view label, std::string_view value, float width, const ThemePalette& palette,
              const FontSet& fonts);

GraphResponse draw_graph(const GraphSpec& graph, float width, float height, const ThemePalette& palette,
                         const FontSet& fonts);

}  // namespace ui
