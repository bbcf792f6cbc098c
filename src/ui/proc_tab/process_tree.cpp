#include "ui/proc_tab/process_tree.h"

#include <algorithm>
#include <bit>
#include <cstddef>

using sys_backend::ProcessRow;

namespace ui {

PidSlots::PidSlots(std::size_t count)
    : mask_(std::bit_ceil(std::max<std::size_t>(2 * count, 16)) - 1), shift_(64 - std::bit_width(mask_)) {
    entries_.assign(mask_ + 1, Entry{});
}

std::uint32_t PidSlots::find(std::uint32_t pid) const {
    for (std::size_t at = spread(pid) & mask_;; at = (at + 1) & mask_) {
        if (entries_[at].slot == kNone || entries_[at].pid == pid) return entries_[at].slot;
    }
}

std::pair<std::uint32_t, bool> PidSlots::insert(std::uint32_t pid, std::uint32_t next) {
    for (std::size_t at = spread(pid) & mask_;; at = (at + 1) & mask_) {
        Entry& entry = entries_[at];
        if (entry.slot == kNone) {
            entry = Entry{pid, next};
            return {next, true};
        }
        if (entry.pid == pid) return {entry.slot, false};
    }
}

namespace {

// The PIDs a tree walk can reach (every row's PID and the requested one) as dense slots, with
// the first row holding each and the rows naming each as parent, in row order.
class ChildIndex {
public:
    ChildIndex(const std::vector<ProcessRow>& rows, std::uint32_t root) : rows_(rows), slot_of_(rows.size() + 1) {
        pids_.reserve(rows.size() + 1);
        holder_.reserve(rows.size() + 1);
        slot(root, nullptr);
        row_slot_.reserve(rows.size());
        for (const ProcessRow& row : rows) row_slot_.push_back(slot(row.pid, &row));
        // Children stored by parent slot: counted, then placed, so siblings keep the row order.
        first_child_.assign(pids_.size() + 1, 0);
        std::vector<std::uint32_t> parent_slot(rows.size(), kNone);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const std::uint32_t found = slot_of_.find(rows[i].parent_pid);
            if (found == kNone) continue;
            parent_slot[i] = found;
            ++first_child_[found + 1];
        }
        for (std::size_t s = 1; s < first_child_.size(); ++s) first_child_[s] += first_child_[s - 1];
        children_.resize(first_child_.back());
        std::vector<std::uint32_t> next(first_child_.begin(), first_child_.end() - 1);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (parent_slot[i] != kNone) children_[next[parent_slot[i]]++] = static_cast<std::uint32_t>(i);
        }
    }

    std::size_t size() const { return pids_.size(); }
    std::uint32_t pid(std::uint32_t s) const { return pids_[s]; }

    // Calls visit(slot) for each child of the PID in slot `s`, in row order.
    template <class Visit>
    void each_child(std::uint32_t s, Visit&& visit) const {
        for (std::uint32_t k = first_child_[s]; k < first_child_[s + 1]; ++k) {
            const std::uint32_t i = children_[k];
            if (is_child_of(rows_[i], pids_[s], holder_[s])) visit(row_slot_[i]);
        }
    }

private:
    static constexpr std::uint32_t kNone = PidSlots::kNone;

    std::uint32_t slot(std::uint32_t pid, const ProcessRow* row) {
        const auto [at, added] = slot_of_.insert(pid, static_cast<std::uint32_t>(pids_.size()));
        if (added) {
            pids_.push_back(pid);
            holder_.push_back(row);
        } else if (holder_[at] == nullptr) {
            holder_[at] = row;
        }
        return at;
    }

    const std::vector<ProcessRow>& rows_;
    PidSlots slot_of_;
    std::vector<std::uint32_t> pids_;         // by slot
    std::vector<const ProcessRow*> holder_;   // by slot: the first row with the PID, or null
    std::vector<std::uint32_t> row_slot_;     // by row
    std::vector<std::uint32_t> first_child_;  // by slot, one more: where its children start
    std::vector<std::uint32_t> children_;     // row indices
};

// Breadth first from `pid`, each PID once.
std::vector<std::uint32_t> tree_walk(const std::vector<ProcessRow>& processes, std::uint32_t pid) {
    const ChildIndex index(processes, pid);
    std::vector<bool> queued(index.size(), false);
    std::vector<std::uint32_t> queue{0};  // slot 0 is the requested PID
    queued[0] = true;
    for (std::size_t head = 0; head < queue.size(); ++head) {
        index.each_child(queue[head], [&](std::uint32_t child) {
            if (queued[child]) return;
            queued[child] = true;
            queue.push_back(child);
        });
    }
    std::vector<std::uint32_t> walk;
    walk.reserve(queue.size());
    for (const std::uint32_t s : queue) walk.push_back(index.pid(s));
    return walk;
}

}  // namespace

bool is_child_of(const ProcessRow& child, std::uint32_t parent_pid, const ProcessRow* parent) {
    if (parent_pid == 0 || child.parent_pid != parent_pid || child.pid == parent_pid) return false;
    if (parent == nullptr || parent->start_time_unix == 0 || child.start_time_unix == 0) return true;
    return child.start_time_unix >= parent->start_time_unix;
}

EndTargets collect_end_targets(const std::vector<ProcessRow>& processes, std::uint32_t pid, bool whole_tree,
                               std::uint32_t own_pid) {
    const std::vector<std::uint32_t> walk = whole_tree ? tree_walk(processes, pid) : std::vector<std::uint32_t>{pid};
    EndTargets out;
    out.pids.reserve(walk.size());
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
