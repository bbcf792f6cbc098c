#pragma once
// What the Processes view shows, as plain functions of the process rows and the view's
// settings: the filter, the ordering, the tree, the columns, the cell texts and colours, and the
// actions its menu entries and buttons hand back. Drawing is in processes_tab.h.
#include <compare>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/config.h"
#include "sys_backend/records.h"
#include "ui/base/list_stamp.h"
#include "ui/base/row_keys.h"
#include "ui/base/ui_action.h"
#include "ui/themes/palette.h"

namespace ui {

// One line of the table: a row of the process list and its depth in the tree (0 in the flat
// list and for top-level rows).
struct ProcEntry {
    const sys_backend::ProcessRow* row = nullptr;
    std::uint32_t depth = 0;
    friend bool operator==(const ProcEntry&, const ProcEntry&) = default;
};

// ---- Toolbar ----

std::string proc_count_label(std::size_t count);                    // "プロセス数: 12"
std::string_view proc_tree_button_text(config::ProcTreeMode mode);  // names the mode a click switches to
std::string_view proc_scope_button_text(config::SysScope scope);    // names the scope in force

// ---- Filter and order ----

// Scope: every row under AllUsers, else the user's own rows: those whose account (the part of
// `user` after the last backslash, or all of it) lower-cased equals user_needle (the current user's
// lower-cased name; empty lets every row through). Search: an empty search_needle, or one found
// (contains_text) in the lower-cased name, the decimal PID or the lower-cased user.
bool process_filter(const sys_backend::ProcessRow& row, std::string_view user_needle, std::string_view search_needle,
                    config::SysScope scope);

// The scope under which the process `pid` of `processes` is shown: `scope` itself, or all users
// where the own-user scope would hide it (a process not in the list keeps the scope).
config::SysScope scope_showing(const std::vector<sys_backend::ProcessRow>& processes, std::uint32_t pid,
                               config::SysScope scope, std::string_view user_name);

// The disk I/O figure: read + write, saturating at the largest 64-bit value.
std::uint64_t disk_io_bps(const sys_backend::ProcessRow& row);

// The comparison behind the ordering: names and users lower-cased by bytes, PIDs, memory,
// disk I/O and threads as unsigned numbers, the percentages by IEEE total order (NaNs after
// +inf, -NaN before -inf). Desc reverses the result.
std::weak_ordering compare_process_rows(const sys_backend::ProcessRow& a, const sys_backend::ProcessRow& b,
                                        config::ProcSortCol column, config::SortDir dir);

// The direction a column starts in when its header is clicked while another is current.
config::SortDir proc_starting_direction(config::ProcSortCol column);

struct ProcSort {
    config::ProcSortCol column = config::ProcSortCol::Cpu;
    config::SortDir dir = config::SortDir::Desc;
    friend bool operator==(const ProcSort&, const ProcSort&) = default;
};
// After a click on the header of `clicked`: the current column flips its direction, another
// becomes current in its starting direction.
ProcSort proc_header_click(ProcSort current, config::ProcSortCol clicked);

// ---- Tree ----

// The children of each row of an ordered list, by position in it: the positions of the
// children of row p, in list order, are kids[first[p]] up to kids[first[p + 1]].
struct ProcChildren {
    std::vector<std::uint32_t> first;
    std::vector<std::uint32_t> kids;
};

// Appends the row at position `root` of `ordered` at depth 0 and then its descendants, depth
// first (an explicit stack, so a chain of any length fits), each row once: `visited` is by
// position. Depths stop growing at 12.
void flatten_process_tree(std::span<const sys_backend::ProcessRow* const> ordered, std::uint32_t root,
                          const ProcChildren& children, std::vector<bool>& visited, std::vector<ProcEntry>& out);

// The ordered rows as a tree, each row once: a row hangs under the first row that holds its
// parent PID when is_child_of allows it (ui/proc_tab/process_tree.h), the others are roots;
// parents before children, siblings in the given order. Rows that only a loop of parent links
// leaves unplaced become further roots, in the given order, with their descendants under them.
std::vector<ProcEntry> process_tree(std::span<const sys_backend::ProcessRow* const> ordered);

// The display list of one frame: filtered (process_filter with the needles made from `search`
// and `user_name`), stably ordered, and as a tree when the mode is Tree and the search needle
// is empty; otherwise flat at depth 0.
std::vector<ProcEntry> process_display_list(const std::vector<sys_backend::ProcessRow>& processes,
                                            std::string_view search, std::string_view user_name,
                                            config::ProcTreeMode mode, config::SysScope scope,
                                            config::ProcSortCol column, config::SortDir dir);

// ---- Kept across frames ----

// What a display list depends on besides the rows.
struct ProcListQuery {
    std::string search;
    std::string user_name;
    config::ProcTreeMode mode = config::ProcTreeMode::Flat;
    config::SysScope scope = config::SysScope::AllUsers;
    config::ProcSortCol column = config::ProcSortCol::Cpu;
    config::SortDir dir = config::SortDir::Desc;
    friend bool operator==(const ProcListQuery&, const ProcListQuery&) = default;
};

// The lower-cased names and users of the rows, by row position, each made when first needed,
// and the last order by one of them; kept for a new list of rows by PID and text.
class ProcRowKeys {
public:
    // The keys of `rows`, the rows the keys are for.
    const std::vector<std::string>& names(const std::vector<sys_backend::ProcessRow>& rows);
    const std::vector<std::string>& users(const std::vector<sys_backend::ProcessRow>& rows);

    // `rows` took the place of the rows: each is found again by its PID (match_rows). Costs
    // nothing while no key was made.
    void renew(const std::vector<sys_backend::ProcessRow>& rows);

    KeptOrder order;

private:
    LoweredTexts<sys_backend::ProcessRow> names_{&sys_backend::ProcessRow::name};
    LoweredTexts<sys_backend::ProcessRow> users_{&sys_backend::ProcessRow::user};
    RowIds<sys_backend::ProcessRow, std::uint32_t> pids_{&sys_backend::ProcessRow::pid};
};

// process_display_list with the row keys of `keys`, which it makes as far as it needs them.
std::vector<ProcEntry> process_display_list(const ProcListQuery& query,
                                            const std::vector<sys_backend::ProcessRow>& processes, ProcRowKeys& keys);

// The display list and the selected row kept across frames (KeptList, KeptSelection), so a
// frame with nothing new draws its visible rows and nothing else.
class ProcDisplayCache {
public:
    // The entries point into `processes`; they hold until the next call.
    const std::vector<ProcEntry>& entries(const std::vector<sys_backend::ProcessRow>& processes,
                                          std::uint64_t generation, const ProcListQuery& query);
    // The first row with the selected PID.
    const sys_backend::ProcessRow* selected(const std::vector<sys_backend::ProcessRow>& processes,
                                            std::uint64_t generation, const std::optional<std::uint32_t>& pid);

private:
    KeptList<sys_backend::ProcessRow, ProcListQuery, ProcRowKeys, std::vector<ProcEntry>> entries_;
    KeptSelection<sys_backend::ProcessRow, std::uint32_t> selected_;
};

// ---- Columns and cells ----

enum class ProcCell : std::uint8_t { Name, Pid, User, Cpu, Memory, Gpu, Npu, DiskIo, Priority };

struct ProcColumn {
    std::string_view title;
    float width = 0;  // points
    ProcCell cell = ProcCell::Name;
    bool sortable = true;
    config::ProcSortCol sort = config::ProcSortCol::Name;  // when sortable
};

// The columns left to right; without an NPU its column is left out.
std::span<const ProcColumn> proc_columns(bool npu_hidden);

// The image-name cell: two spaces per level up to six levels, "└ " below the top level, the name.
std::string proc_name_text(std::string_view name, std::uint32_t depth);

// The text of any cell of an entry.
std::string proc_cell_text(const ProcEntry& entry, ProcCell cell);

// p23 from 50 %, p25 from 15 %, else p6; the colour follows the value, not its rounded text.
Rgba cpu_cell_colour(float cpu_pct, const ThemePalette& palette);

// The figures are in the monospace family, the rest proportional.
bool proc_cell_monospace(ProcCell cell);

// ---- Actions ----

enum class ProcCommand : std::uint8_t { Properties, OpenLocation, Track, Affinity, End, EndTree };

UiAction proc_command_action(ProcCommand command, const sys_backend::ProcessRow& row);
UiAction priority_action(std::uint8_t class_index, std::uint32_t pid);

struct PriorityEntry {
    std::string_view label;
    std::uint8_t class_index = 0;
};
// The priority submenu, top to bottom: リアルタイム (5) down to 低 (Idle) (0).
std::span<const PriorityEntry> priority_entries();

struct ProcButton {
    std::string_view label;
    ProcCommand command = ProcCommand::End;
};
// The buttons below the table, the first at the far right.
std::span<const ProcButton> proc_buttons();

// The selected process under the table: its PID and shortened path, or the protected-path note.
std::string proc_selection_text(const sys_backend::ProcessRow& row);

}  // namespace ui
