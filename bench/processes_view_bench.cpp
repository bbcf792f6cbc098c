// One frame of the Processes view and of the Services view for long lists. The display list
// is kept while the rows and the settings stay, so such a frame lays out only the rows in view;
// the frame after a refresh filters, orders and (in tree mode) builds the tree over the whole
// list again, so its cost should grow with the list roughly linearly and stay small. The
// frames after a refresh come in two kinds: the same list under a new generation, and a new
// list as a refresh delivers it (the same texts with new figures, or with 1 % of the rows
// replaced by new processes or services), made while the clock is stopped.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/proc_tab/processes_tab.h"
#include "ui/svc_tab/services_tab.h"
#include "ui/themes/palette.h"
#include "ui/widgets/headless_imgui.h"

using config::ProcSortCol;
using config::ProcTreeMode;
using config::SortDir;
using config::SysScope;
using sys_backend::ProcessRow;
using sys_backend::ServiceInfo;
using sys_backend::ServiceStartType;
using sys_backend::ServiceState;

namespace {

// A machine's processes: a few roots, each with a fan of children and grandchildren.
std::vector<ProcessRow> process_list(int count) {
    std::vector<ProcessRow> rows;
    rows.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        ProcessRow r;
        r.pid = static_cast<std::uint32_t>(4 * (i + 1));
        r.parent_pid = i < 8 ? 0 : static_cast<std::uint32_t>(4 * (1 + i / 8));
        r.name = (i % 5 == 0 ? "Process_" : "process_") + std::to_string(i % 97) + ".exe";
        r.user = i % 3 == 0 ? "SYSTEM" : "alice";
        r.cpu_pct = static_cast<float>(i % 17);
        r.gpu_pct = static_cast<float>(i % 7);
        r.npu_pct = static_cast<float>(i % 3);
        r.mem_bytes = 1'000'000ull * static_cast<std::uint64_t>(i % 251);
        r.disk_read_bps = 1000ull * static_cast<std::uint64_t>(i % 13);
        r.disk_write_bps = 1000ull * static_cast<std::uint64_t>(i % 11);
        r.thread_count = static_cast<std::uint32_t>(i % 40);
        rows.push_back(std::move(r));
    }
    return rows;
}

// With `after_refresh` every frame comes after a refresh (the rows' generation is new), so it
// orders the whole list again; otherwise the frames after the first keep the order.
void processes_view_frame(benchmark::State& state, ProcTreeMode mode, ProcSortCol column, bool after_refresh) {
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
    ui::ProcDisplayCache order;
    std::uint64_t generation = 0;
    for (auto _ : state) {
        if (after_refresh) ++generation;
        imgui.frame([&] {
            benchmark::DoNotOptimize(ui::draw_processes_tab(processes, generation, order, selected, search, tree_mode,
                                                            scope, sort_col, sort_dir, true, "alice", palette, fonts));
        });
    }
    state.SetComplexityN(state.range(0));
}

// The list a refresh delivers after `rows`: a new buffer, every figure moved on, and with
// `churn` one row in a hundred replaced by a new process (a fresh PID and another name).
void next_processes(const std::vector<ProcessRow>& rows, std::vector<ProcessRow>& next, std::uint32_t round, bool churn,
                    std::uint32_t& next_pid) {
    next = rows;
    for (std::size_t i = 0; i < next.size(); ++i) {
        ProcessRow& r = next[i];
        r.cpu_pct = static_cast<float>((i + round) % 17);
        r.mem_bytes = 1'000'000ull * ((i * 7 + round) % 251);
        r.disk_read_bps = 1000ull * ((i + round) % 13);
        r.thread_count = static_cast<std::uint32_t>((i + round) % 40);
    }
    if (!churn) return;
    for (std::size_t i = round % 100; i < next.size(); i += 100) {
        next_pid += 4;
        next[i].pid = next_pid;
        next[i].name = (next_pid % 3 == 0 ? "New_" : "new_") + std::to_string(next_pid % 89) + ".exe";
    }
}

// Each frame follows a refresh that delivered a new list (next_processes).
void processes_new_rows_frame(benchmark::State& state, ProcTreeMode mode, ProcSortCol column, bool churn) {
    test_ui::HeadlessImGui imgui;
    std::vector<ProcessRow> processes = process_list(static_cast<int>(state.range(0)));
    std::vector<ProcessRow> next;
    std::uint32_t next_pid = static_cast<std::uint32_t>(4 * (processes.size() + 1));
    std::optional<std::uint32_t> selected = 40;
    std::string search;
    ProcTreeMode tree_mode = mode;
    SysScope scope = SysScope::AllUsers;
    ProcSortCol sort_col = column;
    SortDir sort_dir = SortDir::Desc;
    const ui::FontSet fonts;
    const ui::ThemePalette palette = ui::theme_palette(2);
    ui::ProcDisplayCache order;
    std::uint64_t generation = 0;
    for (auto _ : state) {
        state.PauseTiming();
        next_processes(processes, next, static_cast<std::uint32_t>(generation), churn, next_pid);
        processes.swap(next);
        ++generation;
        state.ResumeTiming();
        imgui.frame([&] {
            benchmark::DoNotOptimize(ui::draw_processes_tab(processes, generation, order, selected, search, tree_mode,
                                                            scope, sort_col, sort_dir, true, "alice", palette, fonts));
        });
    }
    state.SetComplexityN(state.range(0));
}

// Services as the loader delivers them, in name order; display names in another order.
std::vector<ServiceInfo> service_list(int count) {
    std::vector<ServiceInfo> services;
    services.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        ServiceInfo s;
        s.name = (i % 4 == 0 ? "Svc" : "svc") + std::to_string(100000 + i);
        s.display_name = "Windows Service " + std::to_string((i * 7919) % count) + " の表示名";
        s.status = i % 2 == 0 ? ServiceState::Running : ServiceState::Stopped;
        s.startup = static_cast<ServiceStartType>(i % 4);
        s.pid = i % 2 == 0 ? static_cast<std::uint32_t>(1000 + i) : 0;
        s.account = "LocalSystem";
        services.push_back(std::move(s));
    }
    return services;
}

void services_view_frame(benchmark::State& state, ui::ServiceSortCol column, bool after_load) {
    test_ui::HeadlessImGui imgui;
    const std::vector<ServiceInfo> services = service_list(static_cast<int>(state.range(0)));
    std::optional<std::string> selected = services[services.size() / 2].name;
    std::string search;
    ui::ServiceStatusFilter filter = ui::ServiceStatusFilter::All;
    ui::ServiceSortCol sort_col = column;
    bool descending = false;
    std::uint8_t startup_choice = 0;
    const ui::FontSet fonts;
    const ui::ThemePalette palette = ui::theme_palette(2);
    ui::SvcDisplayCache order;
    std::uint64_t generation = 0;
    for (auto _ : state) {
        if (after_load) ++generation;
        imgui.frame([&] {
            benchmark::DoNotOptimize(ui::draw_services_tab(services, generation, order, selected, search, filter,
                                                           sort_col, descending, startup_choice, false, palette,
                                                           fonts));
        });
    }
    state.SetComplexityN(state.range(0));
}

// The list a new load delivers after `services`: a new buffer, states and PIDs moved on, and
// with `churn` one service in a hundred replaced by another (a new name and display name).
void next_services(const std::vector<ServiceInfo>& services, std::vector<ServiceInfo>& next, std::uint32_t round,
                   bool churn, std::uint32_t& next_id) {
    next = services;
    for (std::size_t i = 0; i < next.size(); ++i) {
        const bool running = (i + round) % 2 == 0;
        next[i].status = running ? ServiceState::Running : ServiceState::Stopped;
        next[i].pid = running ? static_cast<std::uint32_t>(1000 + i + round) : 0;
    }
    if (!churn) return;
    for (std::size_t i = round % 100; i < next.size(); i += 100) {
        ++next_id;
        next[i].name = (next_id % 4 == 0 ? "NewSvc" : "newsvc") + std::to_string(next_id);
        next[i].display_name = "Added Service " + std::to_string(next_id * 31 % 1009) + " の表示名";
    }
}

// Each frame follows a load that delivered a new list (next_services).
void services_new_rows_frame(benchmark::State& state, ui::ServiceSortCol column, bool churn) {
    test_ui::HeadlessImGui imgui;
    std::vector<ServiceInfo> services = service_list(static_cast<int>(state.range(0)));
    std::vector<ServiceInfo> next;
    std::uint32_t next_id = 0;
    std::optional<std::string> selected = services[services.size() / 2].name;
    std::string search;
    ui::ServiceStatusFilter filter = ui::ServiceStatusFilter::All;
    ui::ServiceSortCol sort_col = column;
    bool descending = false;
    std::uint8_t startup_choice = 0;
    const ui::FontSet fonts;
    const ui::ThemePalette palette = ui::theme_palette(2);
    ui::SvcDisplayCache order;
    std::uint64_t generation = 0;
    for (auto _ : state) {
        state.PauseTiming();
        next_services(services, next, static_cast<std::uint32_t>(generation), churn, next_id);
        services.swap(next);
        ++generation;
        state.ResumeTiming();
        imgui.frame([&] {
            benchmark::DoNotOptimize(ui::draw_services_tab(services, generation, order, selected, search, filter,
                                                           sort_col, descending, startup_choice, false, palette,
                                                           fonts));
        });
    }
    state.SetComplexityN(state.range(0));
}

constexpr std::pair<ProcSortCol, const char*> kProcColumns[] = {
    {ProcSortCol::Name, "Name"}, {ProcSortCol::Pid, "Pid"},       {ProcSortCol::User, "User"},
    {ProcSortCol::Cpu, "Cpu"},   {ProcSortCol::Memory, "Memory"}, {ProcSortCol::Gpu, "Gpu"},
    {ProcSortCol::Npu, "Npu"},   {ProcSortCol::DiskIo, "DiskIo"}, {ProcSortCol::Threads, "Threads"},
};

constexpr std::pair<ui::ServiceSortCol, const char*> kSvcColumns[] = {
    {ui::ServiceSortCol::Name, "Name"},     {ui::ServiceSortCol::DisplayName, "DisplayName"},
    {ui::ServiceSortCol::Status, "Status"}, {ui::ServiceSortCol::Startup, "Startup"},
    {ui::ServiceSortCol::Pid, "Pid"},
};

// ProcessesView/<Flat|Tree>/<column>/<processes>: every sort column at 3,000 and 10,000
// processes, and the growth from 100 to 10,000 for CPU (the default) and name.
// ProcessesAfterRefresh/... and ServicesAfterLoad/...: the same frames right after a new
// generation of the same rows. ProcessesNewRows/<Same|Churn>/<Flat|Tree>/<column>/<processes>
// and ServicesNewRows/<Same|Churn>/<column>/<services>: right after a new list (next_processes,
// next_services), at 1,000, 3,000 and 10,000 rows.
const bool kRegistered = [] {
    for (auto [after_refresh, prefix] :
         {std::pair{false, "ProcessesView/"}, std::pair{true, "ProcessesAfterRefresh/"}}) {
        for (auto [mode, mode_name] : {std::pair{ProcTreeMode::Flat, "Flat"}, std::pair{ProcTreeMode::Tree, "Tree"}}) {
            for (auto [column, column_name] : kProcColumns) {
                const std::string name = std::string(prefix) + mode_name + "/" + column_name;
                auto* bench =
                    benchmark::RegisterBenchmark(name.c_str(), processes_view_frame, mode, column, after_refresh);
                if (column == ProcSortCol::Cpu || column == ProcSortCol::Name) {
                    bench->RangeMultiplier(10)->Range(100, 10000)->Arg(3000)->Complexity();
                } else {
                    bench->Arg(3000)->Arg(10000);
                }
            }
        }
    }
    for (auto [after_load, prefix] : {std::pair{false, "ServicesView/"}, std::pair{true, "ServicesAfterLoad/"}}) {
        for (auto [column, column_name] :
             {std::pair{ui::ServiceSortCol::Name, "Name"}, std::pair{ui::ServiceSortCol::DisplayName, "DisplayName"}}) {
            const std::string name = std::string(prefix) + column_name;
            benchmark::RegisterBenchmark(name.c_str(), services_view_frame, column, after_load)->Arg(3000)->Arg(10000);
        }
    }
    for (auto [churn, churn_name] : {std::pair{false, "Same/"}, std::pair{true, "Churn/"}}) {
        for (auto [mode, mode_name] : {std::pair{ProcTreeMode::Flat, "Flat"}, std::pair{ProcTreeMode::Tree, "Tree"}}) {
            for (auto [column, column_name] : kProcColumns) {
                const std::string name = std::string("ProcessesNewRows/") + churn_name + mode_name + "/" + column_name;
                benchmark::RegisterBenchmark(name.c_str(), processes_new_rows_frame, mode, column, churn)
                    ->Arg(1000)
                    ->Arg(3000)
                    ->Arg(10000);
            }
        }
        for (auto [column, column_name] : kSvcColumns) {
            const std::string name = std::string("ServicesNewRows/") + churn_name + column_name;
            benchmark::RegisterBenchmark(name.c_str(), services_new_rows_frame, column, churn)
                ->Arg(1000)
                ->Arg(3000)
                ->Arg(10000);
        }
    }
    return true;
}();

}  // namespace
