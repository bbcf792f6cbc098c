#pragma once
// The first two card rows of the Performance view: the CPU meter and history (one graph or a
// grid per logical CPU), then the memory meter with the memory, GPU and NPU graphs. A double
// click on any of their graphs asks for the compact mode.
#include "ui/perf_tab/perf_draw.h"

namespace ui {

void cpu_cards(const PerfViewInputs& in, UiAction& action);
void memory_gpu_npu_cards(const PerfViewInputs& in, UiAction& action);

}  // namespace ui
