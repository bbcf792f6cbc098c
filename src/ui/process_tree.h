#pragma once
// Which processes an end request reaches, worked out from the process rows of the last refresh
// alone, so the walk can be checked without ending anything.
#include <cstdint>
#include <vector>

#include "sys_backend/records.h"

namespace ui {

struct EndTargets {
    // In the order to end them: the deepest descendants first, the requested process last.
    std::vector<std::uint32_t> pids;
    // The task manager's own PID was reached and left out.
    bool skipped_self = false;
    friend bool operator==(const EndTargets&, const EndTargets&) = default;
};

// The processes to end for `pid`, alone or with its whole tree (breadth first over the rows'
// parent links, each PID once even when the links form a loop). The requested PID is included
// even when no row has it, so the descendants of an exited root are still found. A parent PID
// of 0 means "no parent", so the tree of PID 0 is PID 0 alone. A child whose start time is
// before its parent's (both known) belongs to an earlier holder of the reused parent PID and is
// left out. `own_pid` is never a target.
EndTargets collect_end_targets(const std::vector<ProcessRow>& processes, std::uint32_t pid, bool whole_tree,
                               std::uint32_t own_pid);

}  // namespace ui
