#pragma once
// The Processes view: the process list, flat or as a tree, on the shared table frame
// (ui/widgets/table_frame.h), with its toolbar, sortable header, context menu and the row of
// buttons under the table. It acts on nothing itself: what the user asks for comes back as the
// frame's UiAction. The settings it changes in place are saved by the shell with the next save.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "config/config.h"
#include "sys_backend/records.h"
#include "ui/base/ui_action.h"
#include "ui/proc_tab/proc_rows.h"
#include "ui/themes/palette.h"
#include "ui/widgets/fonts.h"
#include "ui/widgets/table_frame.h"

namespace ui {

// Draws the view into the current window; returns the action of this frame (none when the
// user asked for nothing). The display list is display_cache's, kept while the rows and their
// generation (counted up by whoever replaces or edits them) and the settings stay. When
// `reveal_selected` points to true, this frame scrolls the rows so that the selected process is
// in view and clears the flag.
UiAction draw_processes_tab(const std::vector<sys_backend::ProcessRow>& processes, std::uint64_t processes_generation,
                            ProcDisplayCache& display_cache, std::optional<std::uint32_t>& selected_pid,
                            std::string& process_search, config::ProcTreeMode& proc_tree_mode,
                            config::SysScope& sys_scope, config::ProcSortCol& proc_sort_col,
                            config::SortDir& proc_sort_dir, bool npu_hidden, const std::string& user_name,
                            const ThemePalette& palette, const FontSet& fonts, bool* reveal_selected = nullptr);

// The pieces, in the order the view draws them.

// 検索: [proc_search] クリア | tree button, scope button (the count is the frame's).
void proc_toolbar(std::string& process_search, config::ProcTreeMode& proc_tree_mode, config::SysScope& sys_scope,
                  const FontSet& fonts);

// The header cells; a click on a sortable one changes the sort for the next frame.
void proc_header(std::span<const ProcColumn> columns, config::ProcSortCol& proc_sort_col,
                 config::SortDir& proc_sort_dir, const ThemePalette& palette, const FontSet& fonts);
void sortable_header_cell(const ProcColumn& column, config::ProcSortCol& proc_sort_col, config::SortDir& proc_sort_dir,
                          const ThemePalette& palette, const FontSet& fonts);

// One table row: its cells, selection on a click of the first cell, details on a double click.
void proc_rows(const ProcEntry& entry, std::span<const ProcColumn> columns, std::optional<std::uint32_t>& selected_pid,
               UiAction& action, const ThemePalette& palette, const FontSet& fonts);
CellResponse proc_row_cells(const ProcEntry& entry, std::span<const ProcColumn> columns, bool selected,
                            UiAction& action, const ThemePalette& palette, const FontSet& fonts);

// The entries of a row's context menu and its priority submenu; each writes its action.
void proc_context_menu(const sys_backend::ProcessRow& row, UiAction& action);
void priority_submenu(std::uint32_t pid, UiAction& action);

// Under the table: the selected process's PID and path, and the buttons, disabled without one.
void proc_selection_bar(const sys_backend::ProcessRow* selected, UiAction& action, const ThemePalette& palette,
                        const FontSet& fonts);
void proc_action_buttons(const sys_backend::ProcessRow* selected, UiAction& action);

}  // namespace ui
