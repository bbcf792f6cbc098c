/*
 * Turns the process rows and the view's settings into what the Processes table shows.
 * process_display_list filters rows by scope and search, orders their positions with
 * order_process_rows (lower-cased text keys from ProcRowKeys, or numeric keys sorted stably), then
 * returns them flat or hands them to process_tree, which stores each row's children in one
 * counting-sorted array and walks it with flatten_process_tree. ProcRowKeys lower-cases names and
 * users only when a search or a text sort asks for them, and ProcDisplayCache keeps the list and
 * the selection across frames. The remaining functions map rows to cell texts, colours, columns
 * and the UiActions of menu entries and buttons.
 */
#include "ui/proc_tab/proc_rows.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "platform/sort_keys.h"
#include "platform/text.h"
#include "ui/base/labels.h"
#include "ui/proc_tab/process_tree.h"
#include "ui/widgets/format.h"

using config::ProcSortCol;
using config::ProcTreeMode;
using config::SortDir;
using config::SysScope;
using sys_backend::ProcessRow;

namespace ui {
namespace {

// Rows deeper than this are shown at this depth.
constexpr std::uint32_t kMaxTreeDepth = 12;
// The indent stops growing here; the marker still tells deeper rows apart from the top level.
constexpr std::uint32_t kMaxIndentLevels = 6;
constexpr double kMiB = 1048576.0;

// IEEE 754 totalOrder as a signed integer order: for negative values every bit but the sign
// is flipped, so more negative values (and -NaN) come first.
std::int32_t total_order_key(float value) {
    const auto bits = std::bit_cast<std::int32_t>(value);
    // bits >> 31 is all ones for a negative float and 0 otherwise; shifted right once as unsigned
    // it becomes 0x7FFFFFFF or 0. Example: -2.0f (0xC0000000) becomes 0xBFFFFFFF and -1.0f
    // (0xBF800000) becomes 0xC07FFFFF, so -2 sorts first; -0.0f becomes -1 and sorts just before
    // +0.0f at 0.
    return bits ^ static_cast<std::int32_t>(static_cast<std::uint32_t>(bits >> 31) >> 1);
}

// Both sides are lower-cased on every call, which is why order_process_rows works from keys
// lower-cased once per row.
std::weak_ordering by_text(std::string_view a, std::string_view b) {
    return platform::to_lower(a) <=> platform::to_lower(b);
}

std::weak_ordering by_float(float a, float b) { return total_order_key(a) <=> total_order_key(b); }

// A numeric column's figure as an unsigned number in compare_process_rows's ascending order.
std::uint64_t numeric_key(const ProcessRow& row, ProcSortCol column) {
    // Flipping the sign bit turns the signed total order into the unsigned one.
    const auto by_bits = [](float v) {
        // Example: 0.0f has key 0 and becomes 0x80000000, while -1.0f (key 0xC07FFFFF) becomes
        // 0x407FFFFF, below it. Widened to 64 bits so every column shares the one unsigned key
        // type.
        return std::uint64_t{static_cast<std::uint32_t>(total_order_key(v)) ^ 0x80000000u};
    };
    switch (column) {
    case ProcSortCol::Pid: return row.pid;
    case ProcSortCol::Cpu: return by_bits(row.cpu_pct);
    case ProcSortCol::Memory: return row.mem_bytes;
    case ProcSortCol::Gpu: return by_bits(row.gpu_pct);
    case ProcSortCol::Npu: return by_bits(row.npu_pct);
    case ProcSortCol::DiskIo: return disk_io_bps(row);
    case ProcSortCol::Threads: return row.thread_count;
    // Text columns are sorted by order_process_rows before any key is asked for, so the 0 below is
    // not used for them.
    case ProcSortCol::Name:
    case ProcSortCol::User: break;
    }
    return 0;
}

// compare_process_rows's stable order of the rows at `shown` (positions in `processes`), from
// keys worked out once per row instead of inside every comparison: the lower-cased texts, or
// the figures as numbers, reversed for Desc, so equal keys keep their order in both directions.
void order_process_rows(std::vector<std::uint32_t>& shown, const std::vector<ProcessRow>& processes, ProcSortCol column,
                        SortDir dir, ProcRowKeys& keys) {
    // Text columns go through keys.order, given the column as a number and whether the order is
    // descending.
    if (column == ProcSortCol::Name || column == ProcSortCol::User) {
        const std::vector<std::string>& texts =
            column == ProcSortCol::Name ? keys.names(processes) : keys.users(processes);
        keys.order.sort(shown, texts, static_cast<int>(column), dir == SortDir::Desc);
        return;
    }
    struct Slot {
        std::uint64_t key;
        std::uint32_t at;
    };
    std::vector<Slot> slots;
    slots.reserve(shown.size());
    for (const std::uint32_t at : shown) {
        const std::uint64_t key = numeric_key(processes[at], column);
        // Complementing the key reverses the order, so one ascending stable sort serves Desc too
        // and equal keys still keep their input order. Example: keys 3, 5, 5 become ~3 > ~5 = ~5,
        // so the two 5s come first, in their original order.
        slots.push_back(Slot{dir == SortDir::Desc ? ~key : key, at});
    }
    // Ties keep the order of `shown`, which the filter loop fills by ascending position in
    // `processes`.
    std::stable_sort(slots.begin(), slots.end(), [](const Slot& a, const Slot& b) { return a.key < b.key; });
    for (std::size_t k = 0; k < slots.size(); ++k) shown[k] = slots[k].at;
}

// The search's part of process_filter, on texts already lower-cased.
bool search_matches(std::string_view lower_name, std::uint32_t pid, std::string_view lower_user,
                    std::string_view search_needle) {
    // The PID is matched as decimal text, so the needle "12" finds PID 4123; the needle is
    // expected to be lower-cased already.
    return search_needle.empty() || contains_text(lower_name, search_needle) ||
           contains_text(std::to_string(pid), search_needle) || contains_text(lower_user, search_needle);
}

// "DOMAIN\\Bob" and "bob" are the user bob; "bobby" is not.
bool is_own_user(std::string_view user, std::string_view user_needle) {
    if (user_needle.empty()) return true;
    // Only the part after the last backslash is compared, and whole, so "DOMAIN\\Bob" matches
    // "bob" but "bobby" does not.
    const std::size_t slash = user.rfind('\\');
    return platform::to_lower(slash == std::string_view::npos ? user : user.substr(slash + 1)) == user_needle;
}

std::string percent_text(float pct) { return format_fixed(pct, 1) + "%"; }

constexpr ProcColumn kColumnsWithNpu[] = {
    {"イメージ名", 220, ProcCell::Name, true, ProcSortCol::Name},
    {"PID", 62, ProcCell::Pid, true, ProcSortCol::Pid},
    {"ユーザー", 92, ProcCell::User, true, ProcSortCol::User},
    {"CPU", 68, ProcCell::Cpu, true, ProcSortCol::Cpu},
    {"メモリ", 88, ProcCell::Memory, true, ProcSortCol::Memory},
    {"GPU", 62, ProcCell::Gpu, true, ProcSortCol::Gpu},
    {"NPU", 62, ProcCell::Npu, true, ProcSortCol::Npu},
    {"ディスク I/O", 90, ProcCell::DiskIo, true, ProcSortCol::DiskIo},
    {"優先度", 74, ProcCell::Priority, false, ProcSortCol::Name},
};

// The NPU column (index 6) is left out; the others are copied from the first table so their titles
// and widths stay in step.
constexpr ProcColumn kColumnsWithoutNpu[] = {
    kColumnsWithNpu[0], kColumnsWithNpu[1], kColumnsWithNpu[2], kColumnsWithNpu[3],
    kColumnsWithNpu[4], kColumnsWithNpu[5], kColumnsWithNpu[7], kColumnsWithNpu[8],
};

// Each label is taken from kPriorityLabels at the index it is paired with, so label and class
// index cannot drift apart.
constexpr PriorityEntry kPriorityEntries[] = {
    {kPriorityLabels[5], 5}, {kPriorityLabels[4], 4}, {kPriorityLabels[3], 3},
    {kPriorityLabels[2], 2}, {kPriorityLabels[1], 1}, {kPriorityLabels[0], 0},
};

constexpr ProcButton kButtons[] = {
    {"プロセスの終了(E)", ProcCommand::End},
    {"ツリーの終了", ProcCommand::EndTree},
    {"詳細...", ProcCommand::Properties},
    {"PerfMon追跡", ProcCommand::Track},
};

}  // namespace

std::string proc_count_label(std::size_t count) { return "プロセス数: " + std::to_string(count); }

std::string_view proc_tree_button_text(ProcTreeMode mode) {
    return mode == ProcTreeMode::Tree ? "📋 フラット表示へ" : "🌳 ツリー表示へ";
}

std::string_view proc_scope_button_text(SysScope scope) {
    return scope == SysScope::AllUsers ? "👥 全ユーザー表示中" : "👤 自分のプロセスのみ";
}

// Lower-cases the name and user on every call; process_display_list does the same test from the
// cached keys instead. user_needle must already be lower-cased.
bool process_filter(const ProcessRow& row, std::string_view user_needle, std::string_view search_needle,
                    SysScope scope) {
    if (scope != SysScope::AllUsers && !is_own_user(row.user, user_needle)) return false;
    if (search_needle.empty()) return true;
    return search_matches(platform::to_lower(row.name), row.pid, platform::to_lower(row.user), search_needle);
}

SysScope scope_showing(const std::vector<ProcessRow>& processes, std::uint32_t pid, SysScope scope,
                       std::string_view user_name) {
    if (scope == SysScope::AllUsers) return scope;
    // Lower-cased as in process_display_list, and the empty search below leaves only the scope
    // test to decide.
    const std::string user_needle = platform::to_lower(user_name);
    for (const ProcessRow& row : processes) {
        if (row.pid == pid && !process_filter(row, user_needle, "", scope)) return SysScope::AllUsers;
    }
    return scope;
}

std::uint64_t disk_io_bps(const ProcessRow& row) {
    // room is how much can still be added to the read rate; a write rate above it would overflow.
    // Example: read = max - 10 and write = 11 gives max.
    const std::uint64_t room = std::numeric_limits<std::uint64_t>::max() - row.disk_read_bps;
    return row.disk_write_bps > room ? std::numeric_limits<std::uint64_t>::max()
                                     : row.disk_read_bps + row.disk_write_bps;
}

std::weak_ordering compare_process_rows(const ProcessRow& a, const ProcessRow& b, ProcSortCol column, SortDir dir) {
    std::weak_ordering order = std::weak_ordering::equivalent;
    switch (column) {
    case ProcSortCol::Name: order = by_text(a.name, b.name); break;
    case ProcSortCol::Pid: order = a.pid <=> b.pid; break;
    case ProcSortCol::User: order = by_text(a.user, b.user); break;
    case ProcSortCol::Cpu: order = by_float(a.cpu_pct, b.cpu_pct); break;
    case ProcSortCol::Memory: order = a.mem_bytes <=> b.mem_bytes; break;
    case ProcSortCol::Gpu: order = by_float(a.gpu_pct, b.gpu_pct); break;
    case ProcSortCol::Npu: order = by_float(a.npu_pct, b.npu_pct); break;
    case ProcSortCol::DiskIo: order = disk_io_bps(a) <=> disk_io_bps(b); break;
    case ProcSortCol::Threads: order = a.thread_count <=> b.thread_count; break;
    }
    // 0 <=> order swaps less and greater and leaves equivalent as it is.
    return dir == SortDir::Desc ? 0 <=> order : order;
}

SortDir proc_starting_direction(ProcSortCol column) {
    // Columns whose enumerator value has bit 0 or bit 2 set start descending; the rest start
    // ascending.
    return (static_cast<unsigned>(column) & 0b101u) != 0 ? SortDir::Desc : SortDir::Asc;
}

ProcSort proc_header_click(ProcSort current, ProcSortCol clicked) {
    if (current.column == clicked) {
        return ProcSort{clicked, current.dir == SortDir::Asc ? SortDir::Desc : SortDir::Asc};
    }
    return ProcSort{clicked, proc_starting_direction(clicked)};
}

void flatten_process_tree(std::span<const ProcessRow* const> ordered, std::uint32_t root, const ProcChildren& children,
                          std::vector<bool>& visited, std::vector<ProcEntry>& out) {
    struct Pending {
        std::uint32_t at;
        std::uint32_t depth;
    };
    // The root alone starts at depth 0; each row pushed carries the depth it will be shown at.
    std::vector<Pending> stack{{root, 0}};
    while (!stack.empty()) {
        const Pending next = stack.back();
        stack.pop_back();
        // A row reachable twice, as through a loop of parent links, is emitted only the first
        // time.
        if (visited[next.at]) continue;
        visited[next.at] = true;
        out.push_back(ProcEntry{ordered[next.at], next.depth});
        // Children of a row at the cap are shown at the cap too, not deeper.
        const std::uint32_t depth = std::min(next.depth + 1, kMaxTreeDepth);
        // Pushed last to first, so the first child is taken next.
        for (std::uint32_t k = children.first[next.at + 1]; k-- > children.first[next.at];) {
            stack.push_back(Pending{children.kids[k], depth});
        }
    }
}

std::vector<ProcEntry> process_tree(std::span<const ProcessRow* const> ordered) {
    const auto n = static_cast<std::uint32_t>(ordered.size());
    // Each PID to the first row in order that holds it.
    PidSlots first_with(n);
    for (std::uint32_t i = 0; i < n; ++i) first_with.insert(ordered[i]->pid, i);

    // Marks a row with no accepted parent, which makes it a root.
    constexpr std::uint32_t kRoot = UINT32_MAX;
    std::vector<std::uint32_t> parent(n, kRoot);
    ProcChildren children;
    children.first.assign(std::size_t{n} + 1, 0);
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint32_t at = first_with.find(ordered[i]->parent_pid);
        // Rows whose parent PID is not in the list, or that is_child_of rejects, stay roots.
        if (at == PidSlots::kNone || !is_child_of(*ordered[i], ordered[i]->parent_pid, ordered[at])) continue;
        parent[i] = at;
        // Counts each parent's children one slot ahead; the prefix sum below turns the counts into
        // start positions. Example: rows 1 and 2 under row 0 give first = [0,2,0,0], then
        // [0,2,2,2].
        ++children.first[at + 1];
    }
    for (std::uint32_t p = 0; p < n; ++p) children.first[p + 1] += children.first[p];
    children.kids.resize(children.first[n]);
    // fill holds each parent's next free slot in kids; with the example it is [0,2,2], and rows 1
    // and 2 land in kids[0] and kids[1].
    std::vector<std::uint32_t> fill(children.first.begin(), children.first.end() - 1);
    // Filling by ascending i puts each parent's children in list order, so siblings follow the
    // chosen sort.
    for (std::uint32_t i = 0; i < n; ++i) {
        if (parent[i] != kRoot) children.kids[fill[parent[i]]++] = i;
    }

    std::vector<bool> visited(n, false);
    std::vector<ProcEntry> out;
    out.reserve(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        if (parent[i] == kRoot) flatten_process_tree(ordered, i, children, visited, out);
    }
    // What is left hangs in loops of parent links: each such row not yet shown becomes a root.
    for (std::uint32_t i = 0; i < n && out.size() < n; ++i) {
        if (!visited[i]) flatten_process_tree(ordered, i, children, visited, out);
    }
    return out;
}

std::vector<ProcEntry> process_display_list(const ProcListQuery& query, const std::vector<ProcessRow>& processes,
                                            ProcRowKeys& keys) {
    const std::string needle = search_needle(query.search);
    const std::string user_needle = platform::to_lower(query.user_name);
    // Without a search the key lists are never indexed, so no lower-cased texts are made and kNone
    // stands in for them.
    static const std::vector<std::string> kNone;
    const bool searching = !needle.empty();
    const std::vector<std::string>& names = searching ? keys.names(processes) : kNone;
    const std::vector<std::string>& users = searching ? keys.users(processes) : kNone;
    std::vector<std::uint32_t> shown;
    shown.reserve(processes.size());
    for (std::uint32_t at = 0; at < processes.size(); ++at) {
        const ProcessRow& row = processes[at];
        // The same scope test as process_filter, while the search part below reads the cached
        // lower-cased names and users.
        if (query.scope != SysScope::AllUsers && !is_own_user(row.user, user_needle)) continue;
        if (searching && !search_matches(names[at], row.pid, users[at], needle)) continue;
        shown.push_back(at);
    }
    order_process_rows(shown, processes, query.column, query.dir, keys);
    if (query.mode == ProcTreeMode::Tree && !searching) {
        std::vector<const ProcessRow*> rows;
        rows.reserve(shown.size());
        // The pointers point into `processes`, so the result holds only while that vector is
        // unchanged.
        for (const std::uint32_t at : shown) rows.push_back(&processes[at]);
        return process_tree(rows);
    }
    std::vector<ProcEntry> flat;
    flat.reserve(shown.size());
    for (const std::uint32_t at : shown) flat.push_back(ProcEntry{&processes[at], 0});
    return flat;
}

std::vector<ProcEntry> process_display_list(const std::vector<ProcessRow>& processes, std::string_view search,
                                            std::string_view user_name, ProcTreeMode mode, SysScope scope,
                                            ProcSortCol column, SortDir dir) {
    // A fresh ProcRowKeys per call, so any keys made are dropped when the call returns.
    ProcRowKeys keys;
    return process_display_list(ProcListQuery{std::string(search), std::string(user_name), mode, scope, column, dir},
                                processes, keys);
}

const std::vector<std::string>& ProcRowKeys::names(const std::vector<ProcessRow>& rows) {
    // The rows' PIDs are noted before any key is made, which is what lets renew map the keys onto
    // later rows.
    pids_.note(rows);
    return names_.of(rows);
}

const std::vector<std::string>& ProcRowKeys::users(const std::vector<ProcessRow>& rows) {
    pids_.note(rows);
    return users_.of(rows);
}

void ProcRowKeys::renew(const std::vector<ProcessRow>& rows) {
    // Nothing to carry over when no key was ever asked for.
    if (!pids_.noted()) return;
    const std::vector<std::uint32_t> old_at = pids_.renew(rows);
    // The same position map moves the names, the users and the kept order, so all three stay by
    // the same row positions.
    names_.renew(rows, old_at);
    users_.renew(rows, old_at);
    order.renew(old_at);
}

const std::vector<ProcEntry>& ProcDisplayCache::entries(const std::vector<ProcessRow>& processes,
                                                        std::uint64_t generation, const ProcListQuery& query) {
    // The lambda is how entries_ builds a new list when it needs one, with the generation and the
    // query handed to it.
    return entries_.get(processes, generation, query,
                        [](const ProcListQuery& q, const std::vector<ProcessRow>& rows, ProcRowKeys& keys) {
                            return process_display_list(q, rows, keys);
                        });
}

const ProcessRow* ProcDisplayCache::selected(const std::vector<ProcessRow>& processes, std::uint64_t generation,
                                             const std::optional<std::uint32_t>& pid) {
    // The selection is looked up by PID, taken from each row by the lambda.
    return selected_.find(processes, generation, pid, [](const ProcessRow& row) { return row.pid; });
}

std::span<const ProcColumn> proc_columns(bool npu_hidden) {
    if (npu_hidden) return kColumnsWithoutNpu;
    return kColumnsWithNpu;
}

std::string proc_name_text(std::string_view name, std::uint32_t depth) {
    std::string text;
    const std::uint32_t levels = std::min(depth, kMaxIndentLevels);
    // Room for two spaces per level plus the bytes of the "└ " marker and the name.
    text.reserve(levels * 2 + 4 + name.size());
    // Example: depth 8 is capped at 6 levels, so 12 spaces, then "└ ", then the name.
    text.append(static_cast<std::size_t>(levels) * 2, ' ');
    if (depth > 0) text += "└ ";
    text += name;
    return text;
}

std::string proc_cell_text(const ProcEntry& entry, ProcCell cell) {
    // An entry without a row gives empty text for every cell.
    if (entry.row == nullptr) return {};
    const ProcessRow& row = *entry.row;
    switch (cell) {
    case ProcCell::Name: return proc_name_text(row.name, entry.depth);
    case ProcCell::Pid: return std::to_string(row.pid);
    case ProcCell::User: return truncate_with_ellipsis(row.user, 12);
    case ProcCell::Cpu: return percent_text(row.cpu_pct);
    // Bytes divided by 1,048,576 with one decimal: 1,572,864 bytes show as "1.5 MB".
    case ProcCell::Memory: return format_fixed(static_cast<double>(row.mem_bytes) / kMiB, 1) + " MB";
    case ProcCell::Gpu: return percent_text(row.gpu_pct);
    case ProcCell::Npu: return percent_text(row.npu_pct);
    case ProcCell::DiskIo: return format_rate(disk_io_bps(row));
    case ProcCell::Priority: return row.priority_label;
    }
    return {};
}

Rgba cpu_cell_colour(float cpu_pct, const ThemePalette& palette) {
    // The thresholds are inclusive: exactly 50.0 takes p23 and exactly 15.0 takes p25.
    if (cpu_pct >= 50.0f) return palette.p23;
    if (cpu_pct >= 15.0f) return palette.p25;
    return palette.p6;
}

bool proc_cell_monospace(ProcCell cell) {
    switch (cell) {
    case ProcCell::Cpu:
    case ProcCell::Memory:
    case ProcCell::Gpu:
    case ProcCell::Npu:
    case ProcCell::DiskIo: return true;
    case ProcCell::Name:
    case ProcCell::Pid:
    case ProcCell::User:
    case ProcCell::Priority: return false;
    }
    // Reached only by a value outside the listed enumerators.
    return false;
}

UiAction proc_command_action(ProcCommand command, const ProcessRow& row) {
    UiAction action;
    // Every command carries the row's PID except OpenLocation, which clears it and sends the path
    // instead.
    action.pid = row.pid;
    switch (command) {
    case ProcCommand::Properties: action.tag = UiActionTag::ShowProperties; break;
    case ProcCommand::OpenLocation:
        action.tag = UiActionTag::OpenFileLocation;
        action.pid = 0;
        action.text = row.exe_path;
        break;
    case ProcCommand::Track:
        action.tag = UiActionTag::TrackInPerfMon;
        action.text = row.name;
        break;
    case ProcCommand::Affinity: action.tag = UiActionTag::OpenAffinity; break;
    case ProcCommand::End: action.tag = UiActionTag::EndProcess; break;
    case ProcCommand::EndTree:
        action.tag = UiActionTag::EndProcess;
        // EndTree differs from End only by arg 1; End leaves arg as UiAction constructs it.
        action.arg = 1;
        break;
    }
    return action;
}

UiAction priority_action(std::uint8_t class_index, std::uint32_t pid) {
    UiAction action;
    action.tag = UiActionTag::SetPriority;
    // class_index goes in arg, on the 0 to 5 scale of priority_entries.
    action.arg = class_index;
    action.pid = pid;
    return action;
}

std::span<const PriorityEntry> priority_entries() { return kPriorityEntries; }

std::span<const ProcButton> proc_buttons() { return kButtons; }

std::string proc_selection_text(const ProcessRow& row) {
    std::string text = "PID: " + std::to_string(row.pid) + "  |  ";
    // An empty exe_path shows the system or protected note; any other path is shortened with
    // truncate_with_ellipsis at 62.
    text +=
        row.exe_path.empty() ? std::string("パス: (システムまたは保護対象)") : truncate_with_ellipsis(row.exe_path, 62);
    return text;
}

}  // namespace ui
