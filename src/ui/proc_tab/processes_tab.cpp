/*
 * Draws the Processes view through table_frame, which is handed callbacks for the toolbar, the
 * entry list, the header, each row and the selection bar under the table. The search text, tree
 * mode, scope and sort are passed by reference and changed in place on a click, so a change shows
 * from the next frame on. Every request the user makes is written into one UiAction that
 * draw_processes_tab returns, and a later write in the same frame replaces an earlier one. The row
 * callback reads the list through the pointer that the entries callback sets, so it needs the
 * entries callback to run first in each frame.
 */
#include "ui/proc_tab/processes_tab.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <utility>

#include <imgui.h>

#include "ui/widgets/buttons.h"
#include "ui/widgets/paint.h"

using config::ProcSortCol;
using config::ProcTreeMode;
using config::SortDir;
using config::SysScope;
using sys_backend::ProcessRow;

namespace ui {
namespace {

constexpr float kSearchWidthPt = 200.0f;
constexpr float kRowHeightPt = 21.0f;
constexpr float kCellHeightPt = 19.0f;
// Sizes in points, passed to the table frame as its box reserve, minimum box size, row height and
// cell height.
constexpr float kBoxReservePt = 42.0f;
constexpr float kBoxMinPt = 180.0f;
constexpr float kSelectionTextPt = 11.5f;

// A button whose identity stays when its text names the other state.
bool toggle_button(std::string_view text, const char* id) {
    // ImGui uses only the part after "###" as the ID, so the shown text can change between the two
    // states while the widget keeps the same identity.
    std::string label(text);
    label += "###";
    label += id;
    return ImGui::Button(label.c_str());
}

SortMark mark_of(const ProcColumn& column, ProcSortCol current, SortDir dir) {
    // Only the sortable column that is the current sort column shows a mark, and the direction
    // picks which mark.
    if (!column.sortable || column.sort != current) return SortMark::None;
    return dir == SortDir::Asc ? SortMark::Ascending : SortMark::Descending;
}

// The display index of the selected process, if it is shown.
std::optional<std::size_t> entry_of(const std::vector<ProcEntry>& entries, std::optional<std::uint32_t> pid) {
    if (!pid) return std::nullopt;
    // A linear scan that returns the first match. It runs only on frames that ask to reveal the
    // selection.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].row->pid == *pid) return i;
    }
    return std::nullopt;
}

std::array<std::string_view, 4> button_labels() {
    std::array<std::string_view, 4> labels{};
    const std::span<const ProcButton> buttons = proc_buttons();
    // At most four labels are copied from proc_buttons, and any slots past the end of that list
    // stay empty.
    for (std::size_t i = 0; i < labels.size() && i < buttons.size(); ++i) labels[i] = buttons[i].label;
    return labels;
}

}  // namespace

void proc_toolbar(std::string& process_search, ProcTreeMode& proc_tree_mode, SysScope& sys_scope,
                  const FontSet& fonts) {
    search_field("proc_search", process_search, kSearchWidthPt, fonts);
    ImGui::SameLine();
    toolbar_separator(fonts);
    ImGui::SameLine();
    // Any mode other than Tree switches to Tree, and Tree switches to Flat.
    if (toggle_button(proc_tree_button_text(proc_tree_mode), "proc_tree_mode")) {
        proc_tree_mode = proc_tree_mode == ProcTreeMode::Tree ? ProcTreeMode::Flat : ProcTreeMode::Tree;
    }
    ImGui::SameLine();
    // Any scope other than AllUsers becomes AllUsers, and AllUsers becomes UserOnly.
    if (toggle_button(proc_scope_button_text(sys_scope), "proc_scope")) {
        sys_scope = sys_scope == SysScope::AllUsers ? SysScope::UserOnly : SysScope::AllUsers;
    }
}

void sortable_header_cell(const ProcColumn& column, ProcSortCol& proc_sort_col, SortDir& proc_sort_dir,
                          const ThemePalette& palette, const FontSet& fonts) {
    // The mark is computed from the sort before the click, and the cell returns true only when it
    // is clicked.
    if (!sort_header_cell(column.title, mark_of(column, proc_sort_col, proc_sort_dir), column.width, palette, fonts))
        return;
    // proc_header_click works out the next column and direction from the current sort and the
    // clicked column.
    const ProcSort next = proc_header_click(ProcSort{proc_sort_col, proc_sort_dir}, column.sort);
    proc_sort_col = next.column;
    proc_sort_dir = next.dir;
}

void proc_header(std::span<const ProcColumn> columns, ProcSortCol& proc_sort_col, SortDir& proc_sort_dir,
                 const ThemePalette& palette, const FontSet& fonts) {
    header_cells(columns, [&](const ProcColumn& column) {
        // Columns that are not sortable get a plain cell, which ignores clicks and never changes
        // the sort.
        if (column.sortable) {
            sortable_header_cell(column, proc_sort_col, proc_sort_dir, palette, fonts);
        } else {
            plain_header_cell(column.title, column.width, palette, fonts);
        }
    });
}

void priority_submenu(std::uint32_t pid, UiAction& action) {
    for (const PriorityEntry& entry : priority_entries()) {
        const std::string label(entry.label);
        // Each entry carries its own class index, so the item that is clicked decides which
        // priority is requested for `pid`.
        if (ImGui::MenuItem(label.c_str())) action = priority_action(entry.class_index, pid);
    }
}

void proc_context_menu(const ProcessRow& row, UiAction& action) {
    if (ImGui::MenuItem("詳細プロパティ...")) action = proc_command_action(ProcCommand::Properties, row);
    if (ImGui::MenuItem("ファイルの場所を開く")) action = proc_command_action(ProcCommand::OpenLocation, row);
    if (ImGui::MenuItem("PerfMon でこのプロセスを追跡")) action = proc_command_action(ProcCommand::Track, row);
    ImGui::Separator();
    // EndMenu is called only when BeginMenu returned true, because the two calls must be paired in
    // ImGui.
    if (ImGui::BeginMenu("優先度の設定")) {
        priority_submenu(row.pid, action);
        ImGui::EndMenu();
    }
    if (ImGui::MenuItem("関係の設定 (CPU Affinity)...")) action = proc_command_action(ProcCommand::Affinity, row);
    ImGui::Separator();
    if (ImGui::MenuItem("プロセスの終了(E)")) action = proc_command_action(ProcCommand::End, row);
    if (ImGui::MenuItem("プロセス ツリーの終了(T)")) action = proc_command_action(ProcCommand::EndTree, row);
}

CellResponse proc_row_cells(const ProcEntry& entry, std::span<const ProcColumn> columns, bool selected,
                            UiAction& action, const ThemePalette& palette, const FontSet& fonts) {
    // A row-less entry draws nothing and returns a default response, so it can neither select nor
    // open anything.
    if (entry.row == nullptr) return CellResponse{};
    const ProcessRow& row = *entry.row;
    // row_cells is given three callbacks: the text of each cell, its colour and font, and the
    // context menu for the row.
    return row_cells(
        columns, selected, kCellHeightPt, palette, fonts,
        [&](const ProcColumn& column) { return proc_cell_text(entry, column.cell); },
        [&](const ProcColumn& column) {
            // Only the CPU cell is coloured by its load through cpu_cell_colour; every other cell
            // uses palette.p6. The font is chosen per cell by proc_cell_monospace.
            return CellLook{column.cell == ProcCell::Cpu ? cpu_cell_colour(row.cpu_pct, palette) : palette.p6,
                            proc_cell_monospace(column.cell) ? FontFamily::Monospace : FontFamily::Proportional};
        },
        [&] { proc_context_menu(row, action); });
}

void proc_rows(const ProcEntry& entry, std::span<const ProcColumn> columns, std::optional<std::uint32_t>& selected_pid,
               UiAction& action, const ThemePalette& palette, const FontSet& fonts) {
    if (entry.row == nullptr) return;
    const ProcessRow& row = *entry.row;
    const RowId id(row.pid);
    // The row counts as selected only when a PID is selected and it equals this row's PID.
    const bool selected = selected_pid && *selected_pid == row.pid;
    const CellResponse response = proc_row_cells(entry, columns, selected, action, palette, fonts);
    // The click takes effect in selected_pid now, but the highlight changes from the next frame
    // on.
    if (response.clicked) selected_pid = row.pid;
    // A double click asks for the properties and overwrites any action chosen earlier in this
    // frame.
    if (response.double_clicked) action = proc_command_action(ProcCommand::Properties, row);
}

void proc_action_buttons(const ProcessRow* selected, UiAction& action) {
    const std::array<std::string_view, 4> labels = button_labels();
    const std::optional<std::size_t> clicked =
        right_aligned_buttons("proc_actions", labels, {.enabled = selected != nullptr});
    // The clicked index maps back to proc_buttons()[i].command, because the labels were taken from
    // the same list in the same order.
    if (clicked && selected != nullptr) action = proc_command_action(proc_buttons()[*clicked].command, *selected);
}

void proc_selection_bar(const ProcessRow* selected, UiAction& action, const ThemePalette& palette,
                        const FontSet& fonts) {
    if (selected != nullptr) {
        const std::array<std::string_view, 4> labels = button_labels();
        const ImVec2 origin = ImGui::GetCursorScreenPos();
        // The room for the text runs from the cursor to the left edge of the right-aligned
        // buttons, less one item spacing.
        const float room = right_aligned_buttons_left(labels) - ImGui::GetStyle().ItemSpacing.x - origin.x;
        const std::string text = proc_selection_text(*selected);
        const FontChoice font = text_font(fonts, FontFamily::Proportional, kSelectionTextPt);
        const ImVec2 size = text_size(font, text);
        const float height = ImGui::GetFrameHeight();
        // A width larger than the room is cut to it, and a negative room gives 0. For example,
        // with a room of 300 and text 420 wide, 300 is reserved and the text is clipped at that
        // edge.
        const float width = std::clamp(size.x, 0.0f, std::max(0.0f, room));
        // The dummy reserves the space, so that SameLine places the buttons after the text.
        ImGui::Dummy(ImVec2(width, height));
        draw_clipped_text(*ImGui::GetWindowDrawList(), font, origin, ImVec2(origin.x + width, origin.y + height),
                          ImVec2(origin.x, std::floor(origin.y + (height - font.size) * 0.5f)), palette.p7, text);
        ImGui::SameLine();
    }
    proc_action_buttons(selected, action);
}

UiAction draw_processes_tab(const std::vector<ProcessRow>& processes, std::uint64_t processes_generation,
                            ProcDisplayCache& display_cache, std::optional<std::uint32_t>& selected_pid,
                            std::string& process_search, ProcTreeMode& proc_tree_mode, SysScope& sys_scope,
                            ProcSortCol& proc_sort_col, SortDir& proc_sort_dir, bool npu_hidden,
                            const std::string& user_name, const ThemePalette& palette, const FontSet& fonts,
                            bool* reveal_selected) {
    UiAction action;
    const std::vector<ProcEntry>* entries = nullptr;
    const std::span<const ProcColumn> columns = proc_columns(npu_hidden);
    // The count is taken from all rows, not from the filtered list.
    const std::string count = proc_count_label(processes.size());
    const TableFrameParams params{.scroll_id = "proc_table",
                                  .count_label = count,
                                  .box_reserve = kBoxReservePt,
                                  .box_min = kBoxMinPt,
                                  .row_height = kRowHeightPt,
                                  .cell_height = kCellHeightPt};
    table_frame(
        params, palette, fonts, [&] { proc_toolbar(process_search, proc_tree_mode, sys_scope, fonts); },
        [&] {
            // The pointer refers into the cache, and the row callback and the other callbacks use
            // it for the rest of this frame.
            entries = &display_cache.entries(processes, processes_generation,
                                             ProcListQuery{process_search, user_name, proc_tree_mode, sys_scope,
                                                           proc_sort_col, proc_sort_dir});
            // std::exchange reads the flag and clears it in one step, so the scroll happens on one
            // frame only. A null pointer or false gives no row to reveal.
            if (reveal_selected == nullptr || !std::exchange(*reveal_selected, false))
                return TableEntries(entries->size());
            return TableEntries(entries->size(), entry_of(*entries, selected_pid));
        },
        [&] { proc_header(columns, proc_sort_col, proc_sort_dir, palette, fonts); },
        [&](std::size_t i) { proc_rows((*entries)[i], columns, selected_pid, action, palette, fonts); },
        [&] {
            // The cache resolves selected_pid to a row, and a null result disables the buttons and
            // leaves out the text.
            const ProcessRow* selected = display_cache.selected(processes, processes_generation, selected_pid);
            proc_selection_bar(selected, action, palette, fonts);
        });
    return action;
}

}  // namespace ui
