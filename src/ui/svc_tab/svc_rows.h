#pragma once
// What the Services view shows, as plain functions of the service list and the view's state:
// the filter, the ordering, the columns, the cell and panel texts and colours, and the actions
// its menu entries and buttons hand back. Drawing is in services_tab.h.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sys_backend/records.h"
#include "ui/base/list_stamp.h"
#include "ui/base/row_keys.h"
#include "ui/base/ui_action.h"
#include "ui/themes/palette.h"

namespace ui {

// ---- Toolbar ----

// "読込中..." while the loader runs (an earlier list may still be shown), else "登録数: 12 件"
// with the whole list's length.
std::string svc_count_label(std::size_t count, bool loading);

struct StatusFilterEntry {
    std::string_view label;
    ServiceStatusFilter filter = ServiceStatusFilter::All;
};
// The three filter labels of the toolbar, left to right.
std::span<const StatusFilterEntry> status_filter_entries();

// ---- Filter and order ----

// Status: All passes everything; RunningOnly and StoppedOnly only that exact state, so pending,
// paused and unknown services show under All alone. Search: an empty needle, or one found in
// the lower-cased name, display name or description (not the account or the binary path).
bool service_filter(const sys_backend::ServiceInfo& service, std::string_view search_needle,
                    ServiceStatusFilter filter);

// Whether a goes before b: names lower-cased by bytes, states and start types in their
// enumeration order, PIDs unsigned. `descending` swaps the operands, so ties stay ties and a
// stable sort keeps the loader's order in both directions.
bool compare_service_rows(const sys_backend::ServiceInfo& a, const sys_backend::ServiceInfo& b, ServiceSortCol column,
                          bool descending);

// The display list of one frame: the services that pass the filter with the needle made from
// `search`, in list order, then stably ordered.
std::vector<const sys_backend::ServiceInfo*> service_display_list(const std::vector<sys_backend::ServiceInfo>& services,
                                                                  std::string_view search, ServiceStatusFilter filter,
                                                                  ServiceSortCol column, bool descending);

// What a display list depends on besides the services.
struct SvcListQuery {
    std::string search;
    ServiceStatusFilter filter = ServiceStatusFilter::All;
    ServiceSortCol column = ServiceSortCol::Name;
    bool descending = false;
    friend bool operator==(const SvcListQuery&, const SvcListQuery&) = default;
};

// The lower-cased names, display names and descriptions, by position, each made when first
// needed, and the last order by a name; kept for a new list by service name and text.
class SvcRowKeys {
public:
    // The keys of `services`, the services the keys are for.
    const std::vector<std::string>& names(const std::vector<sys_backend::ServiceInfo>& services);
    const std::vector<std::string>& display_names(const std::vector<sys_backend::ServiceInfo>& services);
    const std::vector<std::string>& descriptions(const std::vector<sys_backend::ServiceInfo>& services);

    // `services` took the place of the services: each is found again by its name (match_rows).
    // Costs nothing while no key was made.
    void renew(const std::vector<sys_backend::ServiceInfo>& services);

    KeptOrder order;

private:
    LoweredTexts<sys_backend::ServiceInfo> names_{&sys_backend::ServiceInfo::name};
    LoweredTexts<sys_backend::ServiceInfo> display_names_{&sys_backend::ServiceInfo::display_name};
    LoweredTexts<sys_backend::ServiceInfo> descriptions_{&sys_backend::ServiceInfo::description};
    RowIds<sys_backend::ServiceInfo, std::string> ids_{&sys_backend::ServiceInfo::name};
};

// service_display_list with the keys of `keys`, which it makes as far as it needs them.
std::vector<const sys_backend::ServiceInfo*> service_display_list(const SvcListQuery& query,
                                                                  const std::vector<sys_backend::ServiceInfo>& services,
                                                                  SvcRowKeys& keys);

// The display list and the selected service kept across frames (KeptList, KeptSelection).
class SvcDisplayCache {
public:
    // Points into `services`; holds until the next call.
    const std::vector<const sys_backend::ServiceInfo*>& shown(const std::vector<sys_backend::ServiceInfo>& services,
                                                              std::uint64_t generation, const SvcListQuery& query);
    // The first service with the selected name.
    const sys_backend::ServiceInfo* selected(const std::vector<sys_backend::ServiceInfo>& services,
                                             std::uint64_t generation, const std::optional<std::string>& name);

private:
    KeptList<sys_backend::ServiceInfo, SvcListQuery, SvcRowKeys, std::vector<const sys_backend::ServiceInfo*>> shown_;
    KeptSelection<sys_backend::ServiceInfo, std::string> selected_;
};

struct SvcSort {
    ServiceSortCol column = ServiceSortCol::Name;
    bool descending = false;
    friend bool operator==(const SvcSort&, const SvcSort&) = default;
};
// After a click on the header of `clicked`: the current column flips its direction, another
// becomes current, always ascending.
SvcSort svc_header_click(SvcSort current, ServiceSortCol clicked);

// ---- Columns and cells ----

enum class SvcCell : std::uint8_t { Name, DisplayName, Status, Startup, Pid, Account };

struct SvcColumn {
    std::string_view title;
    float width = 0;  // points
    SvcCell cell = SvcCell::Name;
    bool sortable = true;
    ServiceSortCol sort = ServiceSortCol::Name;  // when sortable
};

// The columns left to right.
std::span<const SvcColumn> svc_columns();

std::string_view service_state_text(sys_backend::ServiceState state);
// p24 running, p25 pending either way, p7 otherwise.
Rgba service_state_colour(sys_backend::ServiceState state, const ThemePalette& palette);

// The text of any cell of a service.
std::string svc_cell_text(const sys_backend::ServiceInfo& service, SvcCell cell);

// ---- Panel ----

std::string svc_detail_title(const sys_backend::ServiceInfo& service);  // "表示名 (name)"
std::string svc_account_text(const sys_backend::ServiceInfo& service);  // "実行アカウント: ..."
// The description, or the binary path when there is none, shortened to 105 characters.
std::string svc_panel_note(const sys_backend::ServiceInfo& service);

struct StartupOption {
    std::string_view label;
    std::uint8_t value = 0;  // ServiceStartType position
};
// The combo box's list: 自動, 自動 (遅延開始), 手動, 無効 (Unknown is shown, never offered).
std::span<const StartupOption> svc_startup_option_list();

// The combo box's text for a start-type position; "不明" for 4, "" beyond.
std::string startup_choice_text(std::uint8_t choice);

// ---- Actions ----

UiAction reload_services_action();
UiAction service_control_action(sys_backend::ServiceOp op, const sys_backend::ServiceInfo& service);
UiAction service_startup_action(std::uint8_t choice, const sys_backend::ServiceInfo& service);
UiAction service_go_to_process_action(const sys_backend::ServiceInfo& service);

}  // namespace ui
