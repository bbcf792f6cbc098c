#pragma once
// The parent links of the process rows: which row a process hangs under (one rule for the
// Processes view's tree and for ending a tree), and which processes an end request reaches,
// worked out from the process rows of the last refresh alone, so the walk can be checked
// without ending anything.
#include <cstdint>
#include <vector>

#include "sys_backend/records.h"

namespace ui {

// Whether `child` is a child of the process `parent_pid`, held now by `parent` (null when no row
// holds it). A parent PID of 0 means "no parent", and a row's own PID is not its parent. A child
// that started before the row holding its parent PID (both start times known, that is non-zero)
// was started by an earlier process with that PID, which a younger one has taken over since.
bool is_child_of(const ProcessRow& child, std::uint32_t parent_pid, const ProcessRow* parent);

struct EndTargets {
    // In the order to end them: the deepest descendants first, the requested process last.
    std::vector<std::uint32_t> pids;
    // The task manager's own PID was reached and left out.
    bool skipped_self = false;
    friend bool operator==(const EndTargets&, const EndTargets&) = default;
};

// The processes to end for `pid`, alone or with its whole tree (breadth first over is_child_of,
// each PID once even when the links form a loop; the row that holds a PID is the first row
// with it). The requested PID is included even when no row has it, so the descendants of an
// exited root are still found; the tree of PID 0 is PID 0 alone. `own_pid` is never a target.
// Linear in the rows: the children are indexed once.
EndTargets collect_end_targets(const std::vector<ProcessRow>& processes, std::uint32_t pid, bool whole_tree,
                               std::uint32_t own_pid);

}  // namespace ui
