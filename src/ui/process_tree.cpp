#include "ui/process_tree.h"

#include <deque>
#include <unordered_map>
#include <unordered_set>

namespace ui {

namespace {

// A child that started before the row now holding its parent PID was started by an earlier
// process with that PID; unknown start times (0) give no evidence either way.
bool started_after_parent(const ProcessRow* parent, const ProcessRow& child) {
    if (parent == nullptr || parent->start_time_unix == 0 || child.start_time_unix == 0) return true;
    return child.start_time_unix >= parent->start_time_unix;
}

}  // namespace

EndTargets collect_end_targets(const std::vector<ProcessRow>& processes, std::uint32_t pid, bool whole_tree,
                               std::uint32_t own_pid) {
    std::vector<std::uint32_t> walk;
    if (!whole_tree) {
        walk.push_back(pid);
    } else {
        std::unordered_map<std::uint32_t, const ProcessRow*> row_of;
        for (const ProcessRow& row : processes) row_of.try_emplace(row.pid, &row);
        std::deque<std::uint32_t> queue{pid};
        std::unordered_set<std::uint32_t> visited;
        while (!queue.empty()) {
            const std::uint32_t x = queue.front();
            queue.pop_front();
            if (!visited.insert(x).second) continue;
            walk.push_back(x);
            if (x == 0) continue;  // 0 is "no parent", not a process with children
            const auto found = row_of.find(x);
            const ProcessRow* parent = found == row_of.end() ? nullptr : found->second;
            for (const ProcessRow& row : processes) {
                if (row.parent_pid == x && row.pid != x && started_after_parent(parent, row)) queue.push_back(row.pid);
            }
        }
    }
    EndTargets out;
    for (auto it = walk.rbegin(); it != walk.rend(); ++it) {
        if (*it == own_pid) {
            out.skipped_self = true;
            continue;
        }
        out.pids.push_back(*it);
    }
    return out;
}

}  // namespace ui
