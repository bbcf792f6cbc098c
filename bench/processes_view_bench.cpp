// One frame of the Processes view, flat and as a tree, for growing process lists: the frame
// filters, orders and (in tree mode) rebuilds the tree over the whole list but lays out only
// the rows in view, so the cost should grow with the list roughly linearly and stay small.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ui/proc_tab/processes_tab.h"
#include "ui/themes/palette.h"
#include "ui/widgets/headless_imgui.h"

namespace {

// A machine's processes: a few roots, each with a fan of children and grandchildren.
std::vector<ProcessRow> process_list(int count) {
    std::vector<ProcessRow> rows;
    rows.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        ProcessRow r;
        r.pid = static_cast<std::uint32_t>(4 * (i + 1));
        r.parent_pid = i < 8 ? 0 : static_cast<std::uint32_t>(4 * (1 + i / 8));
        r.name = "process_" + std::to_string(i % 97) + ".exe";
        r.user = i % 3 == 0 ? "SYSTEM" : "alice";
        r.cpu_pct = static_cast<float>(i % 17);
        r.mem_bytes = 1'000'000ull * static_cast<std::uint64_t>(i % 251);
        r.thread_count = static_cast<std::uint32_t>(i % 40);
        rows.push_back(std::move(r));
    }
    return rows;
}

void processes_view_frame(benchmark::State& state, ProcTreeMode mode, ProcSortCol column) {
    test_ui::HeadlessImGui imgui;
    const std::vector<ProcessRow> processes = process_list(static_cast<int>(state.range(0)));
    std::optional<std::uint32_t> selected = 40;
    std::string search;
    ProcTreeMode tree_mode = mode;
    SysScope scope = SysScope::AllUsers;
    ProcSortCol sort_col = column;
    SortDir sort_dir = SortDir::Desc;
    const ui::FontSet fonts;
    const ui::ThemePalette palette = ui::theme_palette(2);
    for (auto _ : state) {
        imgui.frame([&] {
            benchmark::DoNotOptimize(ui::draw_processes_tab(processes, selected, search, tree_mode, scope, sort_col,
                                                            sort_dir, true, "alice", palette, fonts));
        });
    }
    state.SetComplexityN(state.range(0));
}

void BM_ProcessesViewFlat(benchmark::State& state) { processes_view_frame(state, ProcTreeMode::Flat, ProcSortCol::Cpu); }
void BM_ProcessesViewTree(benchmark::State& state) { processes_view_frame(state, ProcTreeMode::Tree, ProcSortCol::Cpu); }
// Names are lower-cased anew at every comparison.
void BM_ProcessesViewFlatByName(benchmark::State& state) {
    processes_view_frame(state, ProcTreeMode::Flat, ProcSortCol::Name);
}

BENCHMARK(BM_ProcessesViewFlat)->RangeMultiplier(10)->Range(100, 10000)->Complexity();
BENCHMARK(BM_ProcessesViewTree)->RangeMultiplier(10)->Range(100, 10000)->Complexity();
BENCHMARK(BM_ProcessesViewFlatByName)->RangeMultiplier(10)->Range(100, 10000)->Complexity();

}  // namespace
