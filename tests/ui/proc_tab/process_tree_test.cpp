// Which PIDs an end request reaches, and in which order they are ended.
#include <gtest/gtest.h>

#include <bit>
#include <vector>

#include "ui/proc_tab/process_tree.h"

using sys_backend::ProcessRow;

namespace {

ProcessRow row(std::uint32_t pid, std::uint32_t parent, std::uint64_t start = 0) {
    ProcessRow r;
    r.pid = pid;
    r.parent_pid = parent;
    r.start_time_unix = start;
    return r;
}

using Pids = std::vector<std::uint32_t>;

TEST(CollectEndTargets, WalksTheTreeAndEndsDeepestFirst) {
    constexpr std::uint32_t kOwn = 999;
    struct Case {
        const char* what;
        std::vector<ProcessRow> rows;
        std::uint32_t pid;
        bool tree;
        Pids expected;
        bool skipped_self;
    };
    const Case cases[] = {
        {"alone: only the PID, children untouched", {row(10, 1), row(11, 10)}, 10, false, {10}, false},
        // Breadth first: 10, then 11 12 in row order, then 13 (child of 11); reversed for ending.
        {"breadth first, reversed",
         {row(10, 1), row(11, 10), row(12, 10), row(13, 11)},
         10,
         true,
         {13, 12, 11, 10},
         false},
        {"children in the order of the rows", {row(12, 10), row(10, 1), row(11, 10)}, 10, true, {11, 12, 10}, false},
        {"root row gone: descendants still found", {row(11, 10), row(12, 11)}, 10, true, {12, 11, 10}, false},
        {"own parent link is not a child", {row(10, 10), row(11, 10)}, 10, true, {11, 10}, false},
        {"two naming each other: each once", {row(10, 11), row(11, 10)}, 10, true, {11, 10}, false},
        {"a PID listed twice is walked once", {row(10, 1), row(11, 10), row(11, 10)}, 10, true, {11, 10}, false},
        // 20 started before 10 and names it as parent: an earlier holder of PID 10 made it.
        {"reused parent PID",
         {row(10, 1, 500), row(20, 10, 100), row(21, 10, 600), row(22, 10, 0)},
         10,
         true,
         {22, 21, 10},
         false},
        {"same start second counts as a child", {row(10, 1, 500), row(11, 10, 500)}, 10, true, {11, 10}, false},
        {"parent's start unknown", {row(10, 1, 0), row(11, 10, 100)}, 10, true, {11, 10}, false},
        {"the first row with the PID decides",
         {row(10, 1, 500), row(10, 1, 50), row(11, 10, 100)},
         10,
         true,
         {10},
         false},
        {"PID 0 has no children", {row(4, 0), row(8, 0), row(12, 4)}, 0, true, {0}, false},
        {"own PID left out, its children still ended",
         {row(10, 1), row(kOwn, 10), row(30, kOwn)},
         10,
         true,
         {30, 10},
         true},
        {"own PID as the root", {row(kOwn, 1), row(30, kOwn)}, kOwn, true, {30}, true},
        {"own PID alone", {row(kOwn, 1)}, kOwn, false, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ui::EndTargets got = ui::collect_end_targets(c.rows, c.pid, c.tree, kOwn);
        EXPECT_EQ(got.pids, c.expected);
        EXPECT_EQ(got.skipped_self, c.skipped_self);
    }
}

TEST(CollectEndTargets, LargeTreesAndRingsEachPidOnce) {
    // A ring of 10,000 reached from any of its PIDs: all of them, each once, the start last.
    std::vector<ProcessRow> ring;
    for (std::uint32_t i = 1; i <= 10000; ++i) ring.push_back(row(i, i % 10000 + 1));
    const ui::EndTargets whole_ring = ui::collect_end_targets(ring, 5000, true, 0);
    ASSERT_EQ(whole_ring.pids.size(), 10000u);
    EXPECT_EQ(whole_ring.pids.front(), 5001u);  // reached last, ended first
    EXPECT_EQ(whole_ring.pids.back(), 5000u);

    // A heap-shaped tree listed backwards: level by level, the deepest level first.
    std::vector<ProcessRow> heap;
    for (std::uint32_t pid = 10000; pid >= 2; --pid) heap.push_back(row(pid, pid / 2));
    const ui::EndTargets whole_heap = ui::collect_end_targets(heap, 1, true, 0);
    ASSERT_EQ(whole_heap.pids.size(), 10000u);
    for (std::size_t k = 1; k < whole_heap.pids.size(); ++k) {
        EXPECT_GE(std::bit_width(whole_heap.pids[k - 1]), std::bit_width(whole_heap.pids[k])) << k;
    }
    EXPECT_EQ(whole_heap.pids.back(), 1u);
}

}  // namespace
