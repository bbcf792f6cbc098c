#pragma once
// The parent links of the process rows: which row a process hangs under (one rule for the
// Processes view's tree and for ending a tree), and which processes an end request reaches,
// worked out from the process rows of the last refresh alone, so the walk can be checked
// without ending anything.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "sys_backend/records.h"

namespace ui {

// Whether `child` is a child of the process `parent_pid`, held now by `parent` (null when no row
// holds it). A parent PID of 0 means "no parent", and a row's own PID is not its parent. A child
// that started before the row holding its parent PID (both start times known, that is non-zero)
// was started by an earlier process with that PID, which a younger one has taken over since.
bool is_child_of(const sys_backend::ProcessRow& child, std::uint32_t parent_pid, const sys_backend::ProcessRow* parent);

// PIDs to numbers of the caller's (slots) in one flat table, open addressing at most half full:
// one allocation for the whole list, where a node-based map allocates once per process.
class PidSlots {
public:
    // Room for `count` PIDs.
    explicit PidSlots(std::size_t count);
    // The slot of `pid`, or kNone.
    std::uint32_t find(std::uint32_t pid) const;
    // The slot of `pid`, which becomes `next` when it has none yet; second is true then.
    std::pair<std::uint32_t, bool> insert(std::uint32_t pid, std::uint32_t next);

    static constexpr std::uint32_t kNone = UINT32_MAX;

private:
    struct Entry {
        std::uint32_t pid = 0;
        std::uint32_t slot = kNone;
    };
    // PIDs are often multiples of four, so their low bits say little: the top bits of the product
    // with 2^64 divided by the golden ratio (Fibonacci hashing) depend on every bit of the PID.
    std::size_t spread(std::uint32_t pid) const {
        return static_cast<std::size_t>((std::uint64_t{pid} * 0x9E3779B97F4A7C15u) >> shift_);
    }

    std::size_t mask_;
    int shift_;  // 64 less the bits of a slot number
    std::vector<Entry> entries_;
};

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
EndTargets collect_end_targets(const std::vector<sys_backend::ProcessRow>& processes, std::uint32_t pid,
                               bool whole_tree, std::uint32_t own_pid);

}  // namespace ui
