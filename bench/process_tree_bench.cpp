// The process tree on its own: the tree order the Processes view builds for a new list of rows,
// and the walk that ending a whole tree makes. Both do work linear in the process count; the
// complexity report fits the time to N, and its RMS tells how far the time (caches, not work)
// strays from that line at the larger counts.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "ui/proc_tab/proc_rows.h"
#include "ui/proc_tab/process_tree.h"

using sys_backend::ProcessRow;

namespace {

// `count` processes under one root (PID 4): each process's parent is one listed before it,
// mixing wide fans and long chains, with start times that fit the links.
std::vector<ProcessRow> descendants_of_one_root(int count) {
    std::vector<ProcessRow> rows(static_cast<std::size_t>(count));
    std::uint32_t mix = 12345;
    for (int i = 0; i < count; ++i) {
        ProcessRow& r = rows[static_cast<std::size_t>(i)];
        r.pid = static_cast<std::uint32_t>(4 * (i + 1));
        mix = mix * 1103515245u + 12345u;
        const int parent = i == 0                ? -1
                           : (mix >> 8) % 4 == 0 ? i - 1
                                                 : static_cast<int>((mix >> 8) % static_cast<std::uint32_t>(i));
        r.parent_pid = parent < 0 ? 0 : static_cast<std::uint32_t>(4 * (parent + 1));
        r.start_time_unix = 1'700'000'000u + static_cast<std::uint64_t>(i);
    }
    return rows;
}

void BM_ProcessTreeOrder(benchmark::State& state) {
    const std::vector<ProcessRow> rows = descendants_of_one_root(static_cast<int>(state.range(0)));
    std::vector<const ProcessRow*> ordered;
    for (const ProcessRow& r : rows) ordered.push_back(&r);
    for (auto _ : state) benchmark::DoNotOptimize(ui::process_tree(ordered));
    state.SetComplexityN(state.range(0));
}

void BM_CollectEndTargetsOfTheRoot(benchmark::State& state) {
    const std::vector<ProcessRow> rows = descendants_of_one_root(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(ui::collect_end_targets(rows, 4, true, 1));
    state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_ProcessTreeOrder)->Arg(1000)->Arg(3000)->Arg(10000)->Arg(30000)->Complexity(benchmark::oN);
BENCHMARK(BM_CollectEndTargetsOfTheRoot)->Arg(1000)->Arg(3000)->Arg(10000)->Complexity(benchmark::oN);

}  // namespace
