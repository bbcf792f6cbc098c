#pragma once
// The Services view: the service list on the shared table frame (ui/widgets/table_frame.h),
// with its status filter and search, sortable header, context menu and, below the table, the
// settings panel of the selected service. It acts on nothing itself: what the user asks for
// comes back as the frame's UiAction, and the shell reloads the list after an operation.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sys_backend/records.h"
#include "ui/base/ui_action.h"
#include "ui/svc_tab/svc_rows.h"
#include "ui/themes/palette.h"
#include "ui/widgets/fonts.h"
#include "ui/widgets/table_frame.h"

namespace ui {

// Draws the view into the current window; returns the action of this frame (none when the
// user asked for nothing). The display list is display_cache's, kept while the services and
// their generation (counted up by whoever replaces them) and the settings stay.
UiAction draw_services_tab(const std::vector<sys_backend::ServiceInfo>& services, std::uint64_t services_generation,
                           SvcDisplayCache& display_cache, std::optional<std::string>& selected_service,
                           std::string& service_search, ServiceStatusFilter& service_status_filter,
                           ServiceSortCol& service_sort_col, bool& service_sort_desc, std::uint8_t& startup_choice,
                           bool services_loading, const ThemePalette& palette, const FontSet& fonts);

// The pieces, in the order the view draws them.

// 検索: [svc_search] クリア | すべて 実行中 停止 | ↻ サービス再読込 (the count is the frame's).
void svc_toolbar(std::string& service_search, ServiceStatusFilter& service_status_filter, UiAction& action,
                 const ThemePalette& palette, const FontSet& fonts);

// The header cells; a click on a sortable one changes the sort for the next frame.
void svc_header(ServiceSortCol& service_sort_col, bool& service_sort_desc, const ThemePalette& palette,
                const FontSet& fonts);
void svc_header_cell(const SvcColumn& column, ServiceSortCol& service_sort_col, bool& service_sort_desc,
                     const ThemePalette& palette, const FontSet& fonts);

// One table row: its cells; a click on the first selects the service and copies its start type
// into the combo box's choice.
void svc_rows(const sys_backend::ServiceInfo& service, std::optional<std::string>& selected_service,
              std::uint8_t& startup_choice, UiAction& action, const ThemePalette& palette, const FontSet& fonts);
CellResponse svc_row_cells(const sys_backend::ServiceInfo& service, bool selected, UiAction& action,
                           const ThemePalette& palette, const FontSet& fonts);

// The entries of a row's context menu; each writes its action.
void svc_context_menu(const sys_backend::ServiceInfo& service, UiAction& action);

// Below the table: the titled box with the selected service's panel, or a hint without one.
void svc_service_panel(const sys_backend::ServiceInfo* selected, std::uint8_t& startup_choice, UiAction& action,
                       const ThemePalette& palette, const FontSet& fonts);
void svc_panel(const sys_backend::ServiceInfo* selected, std::uint8_t& startup_choice, UiAction& action,
               const ThemePalette& palette, const FontSet& fonts);
void svc_detail_header(const sys_backend::ServiceInfo& service, const ThemePalette& palette, const FontSet& fonts);
void svc_account_label(const sys_backend::ServiceInfo& service, const ThemePalette& palette, const FontSet& fonts);
void svc_control_panel(const sys_backend::ServiceInfo& service, std::uint8_t& startup_choice, UiAction& action,
                       const FontSet& fonts);
void svc_startup_options(std::uint8_t& startup_choice);

}  // namespace ui
