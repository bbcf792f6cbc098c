// What the Processes view shows, as plain functions: filter, ordering, tree, cells and actions.
#include "ui/proc_tab/proc_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "ui/themes/palette.h"
#include "ui/widgets/format.h"

using config::ProcSortCol;
using config::ProcTreeMode;
using config::SortDir;
using config::SysScope;
using sys_backend::ProcessRow;

namespace {

using ui::ProcEntry;

// Builds a process row with only PID, parent PID, name and user set, so each test states just the
// fields it relies on; the user defaults to "alice", which matches none of the user names the
// filter tests pass.
ProcessRow row(std::uint32_t pid, std::string name, std::uint32_t parent = 0, std::string user = "alice") {
    ProcessRow r;
    r.pid = pid;
    r.parent_pid = parent;
    r.name = std::move(name);
    r.user = std::move(user);
    return r;
}

// The PIDs of a display list, and their depths.
std::vector<std::uint32_t> pids(const std::vector<ProcEntry>& entries) {
    std::vector<std::uint32_t> out;
    for (const ProcEntry& e : entries) out.push_back(e.row->pid);
    return out;
}
// Collects the tree depth of each entry in display order, so tree tests can check indentation
// levels apart from the PID order that pids() reports.
std::vector<std::uint32_t> depths(const std::vector<ProcEntry>& entries) {
    std::vector<std::uint32_t> out;
    for (const ProcEntry& e : entries) out.push_back(e.depth);
    return out;
}

// Wraps ui::process_display_list with the defaults most tests want: no search, all users, user
// "bob", sorted by PID ascending. The argument order here differs from the library call, which
// takes the user name before the mode.
std::vector<ProcEntry> display(const std::vector<ProcessRow>& rows, ProcTreeMode mode, std::string_view search = "",
                               SysScope scope = SysScope::AllUsers, std::string_view user = "bob",
                               ProcSortCol col = ProcSortCol::Pid, SortDir dir = SortDir::Asc) {
    return ui::process_display_list(rows, search, user, mode, scope, col, dir);
}

TEST(ProcFilter, ScopeKeepsTheUsersOwnRowsAndSearchLooksAtNamePidAndUser) {
    const std::vector<ProcessRow> rows = {
        row(12, "Explorer.EXE", 0, "DOMAIN\\Bob"),
        row(1234, "bobby.exe", 0, "bobby"),
        row(5120, "svchost.exe", 0, "SYSTEM"),
        row(7, "メモ帳.exe", 0, "SYSTEM"),
    };
    // Each case pairs a scope, user name and search with the PIDs expected in flat mode. The PIDs
    // come back ascending because display() sorts by PID by default.
    const struct {
        const char* name;
        SysScope scope;
        const char* user;
        const char* search;
        std::vector<std::uint32_t> shown;
    } cases[] = {
        {"all users", SysScope::AllUsers, "bob", "", {7, 12, 1234, 5120}},
        {"own rows: DOMAIN\\Bob, not bobby or SYSTEM", SysScope::UserOnly, "Bob", "", {12}},
        {"no user name lets every row through", SysScope::UserOnly, "", "", {7, 12, 1234, 5120}},
        {"the user needle is not trimmed", SysScope::UserOnly, " bob", "", {}},
        {"PID digits anywhere", SysScope::AllUsers, "bob", "12", {12, 1234, 5120}},
        {"name, any case, trimmed", SysScope::AllUsers, "bob", "\u3000EXPLORER ", {12}},
        {"user", SysScope::AllUsers, "bob", "system", {7, 5120}},
        {"Japanese name", SysScope::AllUsers, "bob", "メモ", {7}},
        {"scope and search together", SysScope::UserOnly, "bob", "12", {12}},
        {"nothing matches", SysScope::AllUsers, "bob", "zzz", {}},
    };
    // Flat mode is used so the check covers only filtering. The tree shape is tested separately.
    for (const auto& c : cases) {
        EXPECT_EQ(pids(display(rows, ProcTreeMode::Flat, c.search, c.scope, c.user)), c.shown) << c.name;
    }
}

// Each account is tested three ways. With user "bob" in UserOnly scope, only an account whose last
// backslash-separated part equals "bob" ignoring case counts as own. "bobby", "jimbob" and a text
// after the backslash do not. "DOMAIN\\" has an empty last part, and the empty account also fails.
// An empty user name or AllUsers scope lets every account through.
TEST(ProcFilter, OwnRowsAreThoseWhoseAccountIsTheUserName) {
    const struct {
        const char* user;
        bool own;
    } cases[] = {
        {"bob", true},
        {"DOMAIN\\Bob", true},
        {"BOB", true},
        {"PC\\DOMAIN\\bob", true},
        {"bobby", false},
        {"jimbob", false},
        {"DOMAIN\\bobby", false},
        {"bob\\DOMAIN", false},
        {"DOMAIN\\", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ui::process_filter(row(1, "x", 0, c.user), "bob", "", SysScope::UserOnly), c.own) << c.user;
        EXPECT_TRUE(ui::process_filter(row(1, "x", 0, c.user), "", "", SysScope::UserOnly)) << c.user;
        EXPECT_TRUE(ui::process_filter(row(1, "x", 0, c.user), "bob", "", SysScope::AllUsers)) << c.user;
    }
    // Full lower-casing on both sides: İ is i with a dot above.
    EXPECT_TRUE(ui::process_filter(row(1, "x", 0, "PC\\\u0130LKER"), "i\u0307lker", "", SysScope::UserOnly));
}

// Greek capital sigma lower-cases to either final ς or medial σ depending on its position. The
// search must still find a name whose lower-cased form has the other letter, in both directions.
TEST(ProcFilter, SearchTreatsFinalAndMedialSigmaAlike) {
    const struct {
        const char* name;
        const char* search;
        bool found;
    } cases[] = {
        {"ΟΔΟΣΤ.exe", "ΟΔΟΣ", true},  // the needle ends in ς, the name holds σ
        {"ΟΔΟΣ.exe", "οδοσ", true},   // and the other way round
        {"ΟΔΟΣ.exe", "ΟΔΟΣ", true},
        {"ΟΔΟΤ.exe", "ΟΔΟΣ", false},
    };
    for (const auto& c : cases) {
        // The search goes through ui::search_needle before filtering, while the user name is
        // passed raw. process_filter therefore expects a needle that has already been prepared and
        // does not prepare it again.
        EXPECT_EQ(ui::process_filter(row(1, c.name), "", ui::search_needle(c.search), SysScope::AllUsers), c.found)
            << c.name << " / " << c.search;
    }
}

// Each case lists a row a that must sort before row b in ascending order. The loop checks that the
// comparison is antisymmetric and that Desc exactly negates Asc.
TEST(ProcOrder, EachColumnByItsKeyAndDescReversesEveryComparison) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    // Copies a base row and applies a setter lambda, so one case can vary a single numeric field
    // while PID and name stay fixed.
    auto with = [](ProcessRow r, auto set) {
        set(r);
        return r;
    };
    const struct {
        const char* name;
        ProcessRow a, b;
        ProcSortCol col;
    } less_cases[] = {
        // a before b ascending
        {"names ignore case", row(2, "alpha"), row(1, "Beta"), ProcSortCol::Name},
        {"a prefix first", row(2, "svc"), row(1, "SVCHOST"), ProcSortCol::Name},
        {"names by UTF-8 bytes", row(2, "zeta"), row(1, "Ärger"), ProcSortCol::Name},
        {"users", row(2, "x", 0, "Alice"), row(1, "x", 0, "bob"), ProcSortCol::User},
        {"PIDs unsigned", row(7, "x"), row(4000000000u, "x"), ProcSortCol::Pid},
        {"CPU", with(row(1, "x"), [](ProcessRow& r) { r.cpu_pct = 2; }),
         with(row(2, "x"), [](ProcessRow& r) { r.cpu_pct = 10; }), ProcSortCol::Cpu},
        {"-0 before +0", with(row(1, "x"), [](ProcessRow& r) { r.cpu_pct = -0.0f; }), row(2, "x"), ProcSortCol::Cpu},
        {"NaN after infinity", with(row(1, "x"), [](ProcessRow& r) { r.gpu_pct = INFINITY; }),
         with(row(2, "x"), [&](ProcessRow& r) { r.gpu_pct = nan; }), ProcSortCol::Gpu},
        {"-NaN first", with(row(1, "x"), [&](ProcessRow& r) { r.npu_pct = -nan; }),
         with(row(2, "x"), [](ProcessRow& r) { r.npu_pct = -INFINITY; }), ProcSortCol::Npu},
        {"memory", with(row(1, "x"), [](ProcessRow& r) { r.mem_bytes = 1; }),
         with(row(2, "x"), [&](ProcessRow& r) { r.mem_bytes = max; }), ProcSortCol::Memory},
        {"disk I/O is read + write",
         with(row(1, "x"),
              [](ProcessRow& r) {
                  r.disk_read_bps = 5;
                  r.disk_write_bps = 5;
              }),
         with(row(2, "x"), [](ProcessRow& r) { r.disk_read_bps = 11; }), ProcSortCol::DiskIo},
        {"threads", with(row(1, "x"), [](ProcessRow& r) { r.thread_count = 3; }),
         with(row(2, "x"), [](ProcessRow& r) { r.thread_count = 30; }), ProcSortCol::Threads},
    };
    // The three checks cover a<b ascending, b>a ascending, and a>b descending. Together they show
    // Desc is not a separate ordering but the reversed comparison.
    for (const auto& c : less_cases) {
        EXPECT_TRUE(ui::compare_process_rows(c.a, c.b, c.col, SortDir::Asc) < 0) << c.name;
        EXPECT_TRUE(ui::compare_process_rows(c.b, c.a, c.col, SortDir::Asc) > 0) << c.name;
        EXPECT_TRUE(ui::compare_process_rows(c.a, c.b, c.col, SortDir::Desc) > 0) << c.name;
    }

    // Read and write rates past the largest value count as that value, so they tie.
    const ProcessRow huge = with(row(1, "x"), [&](ProcessRow& r) {
        r.disk_read_bps = max;
        r.disk_write_bps = max;
    });
    // huge reads max+max, which does not fit in 64 bits. The DiskIo key is expected to saturate at
    // max rather than wrap, so it ties with a row reading only max.
    const ProcessRow full = with(row(2, "x"), [&](ProcessRow& r) { r.disk_read_bps = max; });
    EXPECT_TRUE(ui::compare_process_rows(huge, full, ProcSortCol::DiskIo, SortDir::Asc) == 0);
    EXPECT_EQ(ui::disk_io_bps(huge), max);
    // Names equal apart from case compare as 0 even when descending, so the PID is not used as a
    // tie-breaker. Tie order is left to the stable sort in the display list.
    EXPECT_TRUE(ui::compare_process_rows(row(1, "Same"), row(2, "same"), ProcSortCol::Name, SortDir::Desc) == 0);
}

TEST(ProcOrder, TiesKeepTheListOrderInBothDirections) {
    // "A" (PID 1) and "a" (PID 2) tie by name, and PID 1 comes first in the input. Ascending gives
    // 1, 2, 3, 4. Descending gives c, b, then the tied pair still in input order: 4, 3, 1, 2.
    std::vector<ProcessRow> rows = {row(3, "b"), row(1, "A"), row(2, "a"), row(4, "c")};
    EXPECT_EQ(pids(display(rows, ProcTreeMode::Flat, "", SysScope::AllUsers, "", ProcSortCol::Name, SortDir::Asc)),
              (std::vector<std::uint32_t>{1, 2, 3, 4}));
    EXPECT_EQ(pids(display(rows, ProcTreeMode::Flat, "", SysScope::AllUsers, "", ProcSortCol::Name, SortDir::Desc)),
              (std::vector<std::uint32_t>{4, 3, 1, 2}));
}

// The numeric columns sort by keys made once per row: the order is a stable sort with the
// comparison, on random lists full of ties, infinities, signed zeros and NaNs of either sign.
TEST(ProcOrder, NumericColumnsAsTheComparisonOrdersThem) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Duplicates such as 1.5 twice, both signed zeros, both infinities and NaN of either sign make
    // ties and special values likely in every random list.
    const float floats[] = {0.0f, -0.0f, 1.5f, 1.5f, 100.0f, -3.0f, INFINITY, -INFINITY, nan, -nan};
    // Includes max and 1<<63 so that disk read plus write can overflow and hit the saturated key.
    const std::uint64_t wides[] = {0, 1, 1, 7, std::numeric_limits<std::uint64_t>::max(), 1ull << 63};
    std::mt19937 random(7);
    for (int list = 0; list < 20; ++list) {
        std::vector<ProcessRow> rows;
        for (std::uint32_t i = 0; i < 5 + 23 * static_cast<std::uint32_t>(list); ++i) {
            // PIDs are drawn from 0 to 196 in steps of 4. Lists of up to 442 rows therefore repeat
            // PIDs, which forces ties on the PID column.
            ProcessRow r = row(static_cast<std::uint32_t>(random() % 50) * 4, "x");
            r.cpu_pct = floats[random() % std::size(floats)];
            r.gpu_pct = floats[random() % std::size(floats)];
            r.npu_pct = floats[random() % std::size(floats)];
            r.mem_bytes = wides[random() % std::size(wides)];
            r.disk_read_bps = wides[random() % std::size(wides)];
            r.disk_write_bps = wides[random() % std::size(wides)];
            r.thread_count = static_cast<std::uint32_t>(random() % 4);
            rows.push_back(r);
        }
        // The Name and User text columns are left out here. This test checks only the precomputed
        // numeric keys against compare_process_rows.
        for (ProcSortCol col : {ProcSortCol::Pid, ProcSortCol::Cpu, ProcSortCol::Memory, ProcSortCol::Gpu,
                                ProcSortCol::Npu, ProcSortCol::DiskIo, ProcSortCol::Threads}) {
            for (SortDir dir : {SortDir::Asc, SortDir::Desc}) {
                // The expected order is std::stable_sort over pointers into rows, using the
                // comparison under test. Matching pointers rather than PIDs tells apart rows that
                // share a PID.
                std::vector<const ProcessRow*> expected;
                for (const ProcessRow& r : rows) expected.push_back(&r);
                std::stable_sort(expected.begin(), expected.end(), [&](const ProcessRow* a, const ProcessRow* b) {
                    return ui::compare_process_rows(*a, *b, col, dir) < 0;
                });
                std::vector<const ProcessRow*> actual;
                for (const ProcEntry& e : display(rows, ProcTreeMode::Flat, "", SysScope::AllUsers, "", col, dir)) {
                    actual.push_back(e.row);
                }
                EXPECT_EQ(actual, expected) << "list " << list << ", column " << static_cast<int>(col)
                                            << (dir == SortDir::Desc ? " descending" : " ascending");
            }
        }
    }
}

// Name, User and Threads start ascending. PID and the load columns (CPU, memory, GPU, NPU, disk)
// start descending.
TEST(ProcOrder, HeaderClicksAndStartingDirections) {
    const struct {
        ProcSortCol col;
        SortDir start;
    } starts[] = {
        {ProcSortCol::Name, SortDir::Asc}, {ProcSortCol::Pid, SortDir::Desc},    {ProcSortCol::User, SortDir::Asc},
        {ProcSortCol::Cpu, SortDir::Desc}, {ProcSortCol::Memory, SortDir::Desc}, {ProcSortCol::Gpu, SortDir::Desc},
        {ProcSortCol::Npu, SortDir::Desc}, {ProcSortCol::DiskIo, SortDir::Desc}, {ProcSortCol::Threads, SortDir::Asc},
    };
    for (const auto& s : starts) EXPECT_EQ(ui::proc_starting_direction(s.col), s.start) << static_cast<int>(s.col);

    // The click sequence starts from Name ascending. Clicking Cpu gives its starting Desc, and
    // clicking Cpu again flips it to Asc. User starts at Asc and then flips to Desc. Pid starts at
    // Desc. So a new column takes its starting direction and the same column toggles.
    ui::ProcSort sort{ProcSortCol::Name, SortDir::Asc};
    const struct {
        ProcSortCol clicked;
        ui::ProcSort after;
    } clicks[] = {
        {ProcSortCol::Cpu, {ProcSortCol::Cpu, SortDir::Desc}},  {ProcSortCol::Cpu, {ProcSortCol::Cpu, SortDir::Asc}},
        {ProcSortCol::User, {ProcSortCol::User, SortDir::Asc}}, {ProcSortCol::User, {ProcSortCol::User, SortDir::Desc}},
        {ProcSortCol::Pid, {ProcSortCol::Pid, SortDir::Desc}},
    };
    for (const auto& c : clicks) {
        sort = ui::proc_header_click(sort, c.clicked);
        EXPECT_EQ(sort, c.after) << static_cast<int>(c.clicked);
    }
}

TEST(ProcTree, ParentsBeforeChildrenSiblingsInOrderLoopsLast) {
    // Roots are rows whose parent is absent, themselves, or PID 0. PID 0 never acts as a parent,
    // so 0, 1, 30, 40 and 60 are roots. Rows 50 and 51 name each other, so neither is reachable
    // from a root.
    const std::vector<ProcessRow> rows = {
        row(1, "root"),           row(20, "child b", 1), row(10, "child a", 1), row(11, "grandchild", 10),
        row(30, "orphan", 99),                                               // its parent has exited
        row(40, "self", 40),                                                 // names itself as parent
        row(50, "loop a", 51),    row(51, "loop b", 50), row(0, "idle", 0),  // PID 0 is nobody's parent
        row(60, "child of 0", 0),
    };
    // The loop, which no root reaches, comes after the rest: its first row in order as a root.
    const std::vector<ProcEntry> tree = display(rows, ProcTreeMode::Tree);
    // Roots and siblings follow the sort order (PID ascending), and each parent is followed by its
    // subtree: 1, then 10 with 11, then 20. Once the reachable rows are placed, 50 is the first of
    // the loop in sort order, so it becomes a root with 51 under it at depth 1.
    EXPECT_EQ(pids(tree), (std::vector<std::uint32_t>{0, 1, 10, 11, 20, 30, 40, 60, 50, 51}));
    EXPECT_EQ(depths(tree), (std::vector<std::uint32_t>{0, 0, 1, 2, 1, 0, 0, 0, 0, 1}));
    // Descending reverses the order of roots and of siblings alike: 20 before 10, 11 still under
    // 10. For the loop, 51 now comes first in sort order, so it becomes the root and 50 its child.
    EXPECT_EQ(pids(display(rows, ProcTreeMode::Tree, "", SysScope::AllUsers, "bob", ProcSortCol::Pid, SortDir::Desc)),
              (std::vector<std::uint32_t>{60, 40, 30, 1, 20, 10, 11, 0, 51, 50}));

    // Flat mode shows all of them, the loop included, at depth 0.
    const std::vector<ProcEntry> flat = display(rows, ProcTreeMode::Flat);
    // Flat mode keeps every row, the unreachable loop included, and puts each at depth 0.
    EXPECT_EQ(flat.size(), rows.size());
    for (const ProcEntry& e : flat) EXPECT_EQ(e.depth, 0u);

    // A search makes the tree a flat list; an empty one (only blanks) brings it back.
    EXPECT_EQ(depths(display(rows, ProcTreeMode::Tree, "child")), (std::vector<std::uint32_t>{0, 0, 0, 0}));
    // A search of spaces and an ideographic space trims to empty. It yields exactly the unsearched
    // tree, depths included.
    EXPECT_EQ(display(rows, ProcTreeMode::Tree, " \u3000 "), tree);

    // A parent that the scope hides makes its child a root.
    std::vector<ProcessRow> scoped = {row(1, "system", 0, "SYSTEM"), row(2, "shell", 1, "bob"),
                                      row(3, "tool", 2, "bob")};
    // UserOnly for "bob" drops the SYSTEM row 1. Shell (PID 2) then has no visible parent and
    // becomes a root, with tool under it at depth 1.
    EXPECT_EQ(depths(display(scoped, ProcTreeMode::Tree, "", SysScope::UserOnly, "bob")),
              (std::vector<std::uint32_t>{0, 1}));
}

TEST(ProcTree, ChainOfFifteenStopsGoingDeeperAtTwelve) {
    std::vector<ProcessRow> rows;
    // Row i names i-1 as its parent. Row 1 names PID 0, which is never a parent, so the rows form
    // one chain with p1 at the root.
    for (std::uint32_t i = 1; i <= 15; ++i) rows.push_back(row(i, std::string("p").append(std::to_string(i)), i - 1));
    const std::vector<ProcEntry> tree = display(rows, ProcTreeMode::Tree);
    EXPECT_EQ(pids(tree), pids(display(rows, ProcTreeMode::Flat)));
    // Depth grows by one per generation up to 12. Rows 14 and 15 stay at 12 rather than going
    // deeper.
    EXPECT_EQ(depths(tree), (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 12, 12}));
    // The name cell indents by two spaces per level, then adds "└ " before the name. Indentation
    // stops growing at 12 spaces, which depth 6 already reaches. So p7 (depth 6), p8 (depth 7) and
    // p15 (depth 12) all get 12 spaces, while p2 (depth 1) gets 2 and the root p1 gets no prefix.
    EXPECT_EQ(ui::proc_cell_text(tree[14], ui::ProcCell::Name), std::string(12, ' ').append("└ p15"));
    EXPECT_EQ(ui::proc_cell_text(tree[7], ui::ProcCell::Name), std::string(12, ' ').append("└ p8"));
    EXPECT_EQ(ui::proc_cell_text(tree[6], ui::ProcCell::Name), std::string(12, ' ').append("└ p7"));
    EXPECT_EQ(ui::proc_cell_text(tree[1], ui::ProcCell::Name), "  └ p2");
    EXPECT_EQ(ui::proc_cell_text(tree[0], ui::ProcCell::Name), "p1");
}

// A recorded parent PID links two rows only if the parent's start time is not after the child's. A
// start time of 0 on either side counts as unknown and keeps the link. For example, parent 500
// with child 100 leaves the child at depth 0.
TEST(ProcTree, ParentOnlyWhenItStartedNoLaterThanTheChild) {
    ProcessRow parent = row(10, "probe.exe", 0);  // holds PID 10 now
    const struct {
        const char* what;
        std::uint64_t parent_start, child_start;
        std::uint32_t child_depth;
    } cases[] = {
        {"child started after the parent", 500, 600, 1},
        {"same second", 500, 500, 1},
        {"child older: an earlier holder of PID 10 started it", 500, 100, 0},
        {"child's start unknown", 500, 0, 1},
        {"parent's start unknown", 0, 100, 1},
    };
    for (const auto& c : cases) {
        parent.start_time_unix = c.parent_start;
        ProcessRow child = row(20, "services.exe", 10);
        child.start_time_unix = c.child_start;
        const std::vector<ProcessRow> rows = {parent, child};
        const std::vector<ProcEntry> tree = display(rows, ProcTreeMode::Tree);
        // The order 10, 20 holds in every case because both rows end up as roots or as parent and
        // child sorted by PID. Only the depth shows whether they were linked.
        EXPECT_EQ(pids(tree), (std::vector<std::uint32_t>{10, 20})) << c.what;
        EXPECT_EQ(depths(tree), (std::vector<std::uint32_t>{0, c.child_depth})) << c.what;
    }
}

// Large tables: every row of the flat list once, whatever the links.
TEST(ProcTree, ShowsEveryRowOnceInLargeTables) {
    // Calls ui::process_tree directly on the rows in input order. It checks that the result has as
    // many entries as rows, that no depth exceeds 12, and, after sorting the row pointers, that no
    // row appears twice.
    const auto check = [](const std::vector<ProcessRow>& rows, const char* what) {
        std::vector<const ProcessRow*> ordered;
        for (const ProcessRow& r : rows) ordered.push_back(&r);
        const std::vector<ProcEntry> tree = ui::process_tree(ordered);
        EXPECT_EQ(tree.size(), rows.size()) << what;
        std::vector<const ProcessRow*> shown;
        for (const ProcEntry& e : tree) {
            shown.push_back(e.row);
            EXPECT_LE(e.depth, 12u) << what;
        }
        std::sort(shown.begin(), shown.end());
        EXPECT_EQ(std::adjacent_find(shown.begin(), shown.end()), shown.end()) << what;
        return tree;
    };

    // A ring of 10,000: a chain 9,999 deep under its first row, walked without recursion.
    std::vector<ProcessRow> ring;
    // Row i has PID 4(i+1), and its parent is the next row's PID, wrapping so the last row (PID
    // 40000) names PID 4. Every row has a parent, so there is no root and the whole ring is one
    // loop.
    for (std::uint32_t i = 0; i < 10000; ++i) ring.push_back(row(4 * (i + 1), "r", 4 * ((i + 1) % 10000 + 1)));
    const std::vector<ProcEntry> ring_tree = check(ring, "ring");
    // With no root, the first row in order starts the loop's tree. Its only child is ring.back(),
    // which names PID 4, followed by the chain backwards through the ring, capped at depth 12.
    EXPECT_EQ(ring_tree.front().row, &ring.front());
    EXPECT_EQ(ring_tree.front().depth, 0u);
    EXPECT_EQ(ring_tree[1].row, &ring.back());  // the row naming the first one as its parent
    EXPECT_EQ(ring_tree.back().depth, 12u);

    // A random forest with loops, repeated PIDs, missing parents and start times either way.
    std::mt19937 random(12);
    std::vector<ProcessRow> forest;
    for (std::uint32_t i = 0; i < 10000; ++i) {
        ProcessRow r =
            row(static_cast<std::uint32_t>(random() % 12000), "f", static_cast<std::uint32_t>(random() % 12000));
        // About a third of the rows get an unknown start time of 0. The rest get random times, so
        // parent links are kept or dropped both ways under the start-time rule.
        r.start_time_unix = random() % 3 == 0 ? 0 : random() % 1000;
        forest.push_back(r);
    }
    check(forest, "forest");
    // Tree mode through the full display list must also show every row, repeated PIDs and loops
    // included.
    EXPECT_EQ(display(forest, ProcTreeMode::Tree).size(), display(forest, ProcTreeMode::Flat).size());
}

// The kept display list: the same as a fresh one after any change of the rows' stamp or of
// the settings, and kept (not worked out again) while neither changes. Each step changes the
// fresh list, so a list kept too long shows.
TEST(ProcDisplayCache, KeptWhileRowsAndSettingsStayWorkedOutAgainWhenEitherChanges) {
    std::vector<ProcessRow> rows = {row(1, "b", 0, "zed"), row(2, "c", 3, "amy"), row(3, "a", 0, "bob")};
    // CPU equals PID, so CPU descending gives 3, 2, 1 at first.
    for (ProcessRow& r : rows) r.cpu_pct = static_cast<float>(r.pid);
    // The cache's key is the generation stamp plus the settings in ProcListQuery. Keeping both as
    // variables lets each step change exactly one input.
    ui::ProcDisplayCache cache;
    std::uint64_t generation = 1;
    ui::ProcListQuery query{"", "bob", ProcTreeMode::Flat, SysScope::AllUsers, ProcSortCol::Cpu, SortDir::Desc};
    const auto fresh = [&] {
        return pids(ui::process_display_list(rows, query.search, query.user_name, query.mode, query.scope, query.column,
                                             query.dir));
    };
    const auto kept = [&] { return pids(cache.entries(rows, generation, query)); };
    EXPECT_EQ(kept(), (std::vector<std::uint32_t>{3, 2, 1}));

    // Rows edited in place without a new generation: the kept list and keys stay.
    rows[0].cpu_pct = 50;
    // Changing row 0's CPU to 50 reorders the fresh list to 1, 3, 2. The kept list stays 3, 2, 1,
    // which shows the cache reuses both its list and its per-row keys while the generation is
    // unchanged.
    rows[2].name = "z";
    EXPECT_EQ(kept(), (std::vector<std::uint32_t>{3, 2, 1}));
    EXPECT_EQ(fresh(), (std::vector<std::uint32_t>{1, 3, 2}));

    const struct {
        const char* name;
        std::function<void()> change;
    } changes[] = {
        {"a new generation", [&] { ++generation; }},
        {"rows replaced by as many others",
         [&] {
             // The generation does not change here, yet the cache is expected to notice that the
             // row vector was replaced and rebuild its list.
             std::vector<ProcessRow> next = rows;
             next[1].cpu_pct = 99;
             rows = std::move(next);
         }},
        {"the sort column (names lower-cased again)", [&] { query.column = ProcSortCol::Name; }},
        {"the direction", [&] { query.dir = SortDir::Asc; }},
        {"the mode", [&] { query.mode = ProcTreeMode::Tree; }},
        {"the scope", [&] { query.scope = SysScope::UserOnly; }},
        {"the user name", [&] { query.user_name = "amy"; }},
        {"the search", [&] { query.search = "zz"; }},
    };
    // Every change must make the kept list equal a fresh computation and differ from the list
    // before the change. So a cache that ignored any one input would fail at that step.
    for (const auto& c : changes) {
        const std::vector<std::uint32_t> before = kept();
        c.change();
        EXPECT_EQ(kept(), fresh()) << c.name;
        EXPECT_NE(kept(), before) << c.name;
    }

    // The selected row: looked up again when the PID or the rows change.
    std::optional<std::uint32_t> pid = 3;
    // selected() looks up the row with the given PID and returns a pointer into rows.
    EXPECT_EQ(cache.selected(rows, generation, pid), &rows[2]);
    pid = 2;
    EXPECT_EQ(cache.selected(rows, generation, pid), &rows[1]);
    // After inserting a new PID-2 row at the front, the lookup must return rows[0]. That shows it
    // picks the first row with that PID and looks again rather than keeping a stale pointer.
    rows.insert(rows.begin(), row(2, "younger"));  // now the first row with PID 2
    EXPECT_EQ(cache.selected(rows, generation, pid), &rows[0]);
    pid.reset();
    // With no PID selected the result is nullptr.
    EXPECT_EQ(cache.selected(rows, generation, pid), nullptr);
}

// A new list of rows each refresh: a row keeps its lower-cased key while its PID and text stay,
// so each step changes a text under a kept PID (or moves rows) in a way that a key kept too
// long would show in the order or the search.
TEST(ProcDisplayCache, AKeptKeyIsDroppedWhenTheRowsTextChangesOrItsPidComesBackWithAnotherName) {
    std::vector<ProcessRow> rows = {row(4, "b.exe", 0, "zed"), row(8, "C.exe", 0, "amy"), row(12, "a.exe", 0, "bob"),
                                    row(16, "d.exe", 0, "Cy")};
    ui::ProcDisplayCache cache;
    std::uint64_t generation = 1;
    ui::ProcListQuery query{"", "bob", ProcTreeMode::Flat, SysScope::AllUsers, ProcSortCol::Name, SortDir::Asc};
    const auto fresh = [&] {
        return pids(ui::process_display_list(rows, query.search, query.user_name, query.mode, query.scope, query.column,
                                             query.dir));
    };
    const auto kept = [&] { return pids(cache.entries(rows, generation, query)); };
    // Names compare ignoring case, giving a.exe, b.exe, C.exe, d.exe, that is 12, 4, 8, 16.
    // Switching to User gives amy, bob, Cy, zed, that is 8, 12, 16, 4.
    EXPECT_EQ(kept(), (std::vector<std::uint32_t>{12, 4, 8, 16}));
    query.column = ProcSortCol::User;  // both keys in use from here on
    EXPECT_EQ(kept(), (std::vector<std::uint32_t>{8, 12, 16, 4}));

    // Simulates a refresh: a copied, edited list replaces rows and the generation advances. The
    // cache sees new storage and a new stamp on every step.
    const auto refresh = [&](const std::function<void(std::vector<ProcessRow>&)>& edit) {
        std::vector<ProcessRow> next = rows;  // a new list, as a refresh delivers
        edit(next);
        rows = std::move(next);
        ++generation;
    };
    const struct {
        const char* name;
        std::function<void()> step;
        std::vector<std::uint32_t> order;
    } steps[] = {
        {"a user renamed", [&] { refresh([](auto& r) { r[1].user = "Zoe"; }); }, {12, 16, 4, 8}},
        {"by name", [&] { query.column = ProcSortCol::Name; }, {12, 4, 8, 16}},
        {"a name changed", [&] { refresh([](auto& r) { r[2].name = "e.exe"; }); }, {4, 8, 16, 12}},
        {"a PID back with another name",
         [&] { refresh([](auto& r) { r[0] = row(4, "F.exe", 0, "zed"); }); },
         {8, 16, 12, 4}},
        {"the first row gone, a row added, the rest moved up",
         [&] {
             refresh([](auto& r) {
                 r.erase(r.begin());
                 r.push_back(row(20, "a.exe", 0, "amy"));
                 r[0].name = "g.exe";
             });
         },
         {20, 16, 12, 8}},
        {"a search over the kept keys", [&] { query.search = ".exe"; }, {20, 16, 12, 8}},
        {"a name changed while searching", [&] { refresh([](auto& r) { r[1].name = "d.com"; }); }, {20, 16, 8}},
        {"the search", [&] { query.search = ".com"; }, {12}},
    };
    for (const auto& s : steps) {
        s.step();
        EXPECT_EQ(kept(), fresh()) << s.name;
        EXPECT_EQ(kept(), s.order) << s.name;
    }
}

// Many refreshes of random edits (texts changed, PIDs back with other names, rows added, gone,
// moved and shuffled), each view setting of the text columns: the kept list is the fresh one.
TEST(ProcDisplayCache, OverManyRefreshesTheKeptListIsTheFreshOne) {
    std::mt19937 random(25);
    // Builds a text from a stem plus a number from 0 to 39. About a third of the time the first
    // letter is upper-cased, and about a seventh of the time an é is appended, so case-folding and
    // multibyte text both occur.
    const auto text = [&](const char* stem) {
        std::string t(stem);
        t += std::to_string(random() % 40);
        if (random() % 3 == 0) t[0] = static_cast<char>(t[0] - 'a' + 'A');
        if (random() % 7 == 0) t += "é";
        return t;
    };
    std::vector<ProcessRow> rows;
    std::uint32_t next_pid = 4;
    for (int i = 0; i < 300; ++i, next_pid += 4)
        rows.push_back(row(next_pid, text("p"), 4 * (random() % 80), text("u")));
    for (const ProcTreeMode mode : {ProcTreeMode::Flat, ProcTreeMode::Tree}) {
        for (const ProcSortCol column : {ProcSortCol::Name, ProcSortCol::User}) {
            for (const SortDir dir : {SortDir::Asc, SortDir::Desc}) {
                ui::ProcDisplayCache cache;
                ui::ProcListQuery query{"", "bob", mode, SysScope::AllUsers, column, dir};
                for (std::uint64_t generation = 1; generation <= 40; ++generation) {
                    std::vector<ProcessRow> next = rows;
                    for (int edits = 0; edits < 6; ++edits) {
                        const std::size_t at = random() % next.size();
                        // The six edit kinds are: rename, change user, erase, insert a new PID,
                        // swap two rows, and rotate the list. Rotating moves every row's index at
                        // once.
                        switch (random() % 6) {
                        case 0: next[at].name = text("p"); break;
                        case 1: next[at].user = text("u"); break;
                        case 2: next.erase(next.begin() + static_cast<std::ptrdiff_t>(at)); break;
                        case 3:
                            next.insert(next.begin() + static_cast<std::ptrdiff_t>(at), row(next_pid += 4, text("p")));
                            break;
                        case 4: std::swap(next[at], next[random() % next.size()]); break;
                        default: std::rotate(next.begin(), next.begin() + static_cast<std::ptrdiff_t>(at), next.end());
                        }
                    }
                    rows = std::move(next);
                    // Every tenth generation searches "p1", so the cached keys are also checked
                    // under a filter.
                    query.search = generation % 10 == 0 ? "p1" : "";
                    const std::vector<ProcEntry>& kept = cache.entries(rows, generation, query);
                    // ASSERT stops the test at the first mismatch, so the failure message names
                    // the mode, column, direction and generation where the kept list first went
                    // wrong.
                    ASSERT_EQ(kept, display(rows, mode, query.search, query.scope, query.user_name, column, dir))
                        << static_cast<int>(mode) << " " << static_cast<int>(column) << " " << static_cast<int>(dir)
                        << " generation " << generation;
                }
            }
        }
    }
}

TEST(ProcCells, TextsAndTheCpuColour) {
    const ui::ThemePalette pal = ui::theme_palette(0);
    ProcessRow r = row(4242, "a.exe", 0, "very-long-user-name");
    // 49.96 shows as "50.0%" after rounding, yet it still takes the colour for values under 50.
    // This shows the colour is chosen from the raw value, not the displayed text.
    r.cpu_pct = 49.96f;
    // 3 × 1048576 + 524288 bytes is 3.5 MiB, shown as "3.5 MB". Disk read 1000 plus write 536 is
    // 1536 bytes per second, shown as "1.5 KB/s".
    r.mem_bytes = 3 * 1048576 + 524288;
    r.gpu_pct = 0;
    r.npu_pct = 12.25f;
    r.disk_read_bps = 1000;
    r.disk_write_bps = 536;
    r.priority_label = "通常";
    const ProcEntry e{&r, 0};
    const struct {
        ui::ProcCell cell;
        const char* text;
        bool mono;
    } cells[] = {
        {ui::ProcCell::Name, "a.exe", false},         {ui::ProcCell::Pid, "4242", false},
        {ui::ProcCell::User, "very-long-u..", false}, {ui::ProcCell::Cpu, "50.0%", true},
        {ui::ProcCell::Memory, "3.5 MB", true},       {ui::ProcCell::Gpu, "0.0%", true},
        {ui::ProcCell::Npu, "12.2%", true},           {ui::ProcCell::DiskIo, "1.5 KB/s", true},
        {ui::ProcCell::Priority, "通常", false},
    };
    for (const auto& c : cells) {
        EXPECT_EQ(ui::proc_cell_text(e, c.cell), c.text) << static_cast<int>(c.cell);
        EXPECT_EQ(ui::proc_cell_monospace(c.cell), c.mono) << static_cast<int>(c.cell);
    }

    const struct {
        float cpu;
        ui::Rgba colour;
    } colours[] = {{49.96f, pal.p25}, {50.0f, pal.p23}, {300.0f, pal.p23}, {15.0f, pal.p25},
                   {14.99f, pal.p6},  {-1.0f, pal.p6},  {NAN, pal.p6}};
    for (const auto& c : colours) EXPECT_EQ(ui::cpu_cell_colour(c.cpu, pal), c.colour) << c.cpu;

    r.cpu_pct = NAN;
    r.disk_read_bps = std::numeric_limits<std::uint64_t>::max();
    EXPECT_EQ(ui::proc_cell_text(e, ui::ProcCell::Cpu), "NaN%");
    // Read max plus no write gives a key of 2^64 − 1 bytes per second. Divided by 2^20 that shows
    // as 2^44 = 17592186044416.00 MB/s.
    EXPECT_EQ(ui::proc_cell_text(e, ui::ProcCell::DiskIo), "17592186044416.00 MB/s");
}

TEST(ProcColumns, NpuColumnOnlyWithAnNpu) {
    // Returns the titles of the columns in order, followed by the summed widths as an integer. One
    // comparison then checks both which columns appear and the total width.
    auto titles = [](bool hidden) {
        std::vector<std::string> out;
        float total = 0;
        for (const ui::ProcColumn& c : ui::proc_columns(hidden)) {
            out.emplace_back(c.title);
            total += c.width;
        }
        out.push_back(std::to_string(static_cast<int>(total)));
        return out;
    };
    EXPECT_EQ(titles(false), (std::vector<std::string>{"イメージ名", "PID", "ユーザー", "CPU", "メモリ", "GPU", "NPU",
                                                       "ディスク I/O", "優先度", "818"}));
    // Hiding the NPU column removes its title and takes 62 off the total width (818 to 756). The
    // last column is never sortable.
    EXPECT_EQ(titles(true), (std::vector<std::string>{"イメージ名", "PID", "ユーザー", "CPU", "メモリ", "GPU",
                                                      "ディスク I/O", "優先度", "756"}));
    EXPECT_FALSE(ui::proc_columns(true).back().sortable);
}

TEST(ProcActions, MenuEntriesAndButtonsActOnTheRow) {
    ProcessRow r = row(77, "app.exe");
    const struct {
        ui::ProcCommand command;
        ui::UiAction action;
    } cases[] = {
        {ui::ProcCommand::Properties, {ui::UiActionTag::ShowProperties, 0, 77, 0, ""}},
        {ui::ProcCommand::OpenLocation, {ui::UiActionTag::OpenFileLocation, 0, 0, 0, ""}},  // empty path all the same
        {ui::ProcCommand::Track, {ui::UiActionTag::TrackInPerfMon, 0, 77, 0, "app.exe"}},
        {ui::ProcCommand::Affinity, {ui::UiActionTag::OpenAffinity, 0, 77, 0, ""}},
        {ui::ProcCommand::End, {ui::UiActionTag::EndProcess, 0, 77, 0, ""}},
        {ui::ProcCommand::EndTree, {ui::UiActionTag::EndProcess, 1, 77, 0, ""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ui::proc_command_action(c.command, r), c.action) << static_cast<int>(c.command);
    r.exe_path = R"(C:\Apps\app.exe)";
    EXPECT_EQ(ui::proc_command_action(ui::ProcCommand::OpenLocation, r).text, R"(C:\Apps\app.exe)");

    std::vector<std::pair<std::string, int>> priorities;
    // The six priority entries run from class index 5 down to 0. priority_action carries the
    // chosen index and the PID in a SetPriority action.
    for (const ui::PriorityEntry& p : ui::priority_entries()) priorities.emplace_back(p.label, p.class_index);
    EXPECT_EQ(priorities,
              (std::vector<std::pair<std::string, int>>{
                  {"リアルタイム", 5}, {"高", 4}, {"通常以上", 3}, {"通常", 2}, {"通常以下", 1}, {"低 (Idle)", 0}}));
    EXPECT_EQ(ui::priority_action(5, 77), (ui::UiAction{ui::UiActionTag::SetPriority, 5, 77, 0, ""}));

    std::vector<std::string> buttons;
    for (const ui::ProcButton& b : ui::proc_buttons()) buttons.emplace_back(b.label);
    EXPECT_EQ(buttons, (std::vector<std::string>{"プロセスの終了(E)", "ツリーの終了", "詳細...", "PerfMon追跡"}));
}

TEST(ProcTexts, ToolbarAndSelectionTexts) {
    EXPECT_EQ(ui::proc_count_label(0), "プロセス数: 0");
    EXPECT_EQ(ui::proc_count_label(312), "プロセス数: 312");
    EXPECT_EQ(ui::proc_tree_button_text(ProcTreeMode::Flat), "🌳 ツリー表示へ");
    EXPECT_EQ(ui::proc_tree_button_text(ProcTreeMode::Tree), "📋 フラット表示へ");
    EXPECT_EQ(ui::proc_scope_button_text(SysScope::AllUsers), "👥 全ユーザー表示中");
    EXPECT_EQ(ui::proc_scope_button_text(SysScope::UserOnly), "👤 自分のプロセスのみ");

    ProcessRow r = row(4, "System");
    // An empty exe_path shows a fixed placeholder after the PID. A 70-character path is cut to its
    // first 61 characters followed by "..".
    EXPECT_EQ(ui::proc_selection_text(r), "PID: 4  |  パス: (システムまたは保護対象)");
    r.exe_path = R"(C:\Windows\explorer.exe)";
    EXPECT_EQ(ui::proc_selection_text(r), R"(PID: 4  |  C:\Windows\explorer.exe)");
    r.exe_path = std::string(70, 'x');
    EXPECT_EQ(ui::proc_selection_text(r), "PID: 4  |  " + std::string(61, 'x') + "..");
}

}  // namespace
