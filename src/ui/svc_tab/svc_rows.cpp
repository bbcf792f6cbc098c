/*
 * Holds the Services view's logic apart from drawing: which services pass the status filter and
 * the search, in what order they appear, the column table, the cell and panel texts, the state
 * colours, and the UiAction values its controls hand back. service_display_list filters by index.
 * It then orders the two text columns through cached lower-cased keys and KeptOrder, and the other
 * columns by a stable sort with compare_service_rows. SvcRowKeys builds each key vector only when
 * asked and notes the list it came from, so renew can carry the keys over to a replacement list.
 * SvcDisplayCache wraps the display list and the selection lookup for use across frames.
 */
#include "ui/svc_tab/svc_rows.h"

#include <algorithm>
#include <cstddef>

#include "platform/sort_keys.h"
#include "platform/text.h"
#include "ui/base/labels.h"
#include "ui/widgets/format.h"

using sys_backend::ServiceInfo;
using sys_backend::ServiceOp;
using sys_backend::ServiceState;

namespace ui {
namespace {

// Character limits for truncate_with_dots: the display-name cell, the account cell and the panel
// note.
constexpr std::size_t kDisplayNameChars = 34;
constexpr std::size_t kAccountChars = 24;
constexpr std::size_t kNoteChars = 105;

// Both strings are lower-cased on every call, so a sort through this repeats the work for each
// comparison; the display list avoids that for the text columns by using precomputed keys.
bool text_before(std::string_view a, std::string_view b) { return platform::to_lower(a) < platform::to_lower(b); }

// a before b by the column's key, ascending.
bool key_before(const ServiceInfo& a, const ServiceInfo& b, ServiceSortCol column) {
    // Each case compares one key only. Equal keys compare false both ways, which lets a stable
    // sort keep the loader's order among ties.
    switch (column) {
    case ServiceSortCol::Name: return text_before(a.name, b.name);
    case ServiceSortCol::DisplayName: return text_before(a.display_name, b.display_name);
    case ServiceSortCol::Status: return a.status < b.status;
    case ServiceSortCol::Startup: return a.startup < b.startup;
    case ServiceSortCol::Pid: return a.pid < b.pid;
    }
    // An enumerator without a case compares as equal, leaving such rows in list order.
    return false;
}

bool status_passes(ServiceState status, ServiceStatusFilter filter) {
    switch (filter) {
    case ServiceStatusFilter::All: return true;
    case ServiceStatusFilter::RunningOnly: return status == ServiceState::Running;
    case ServiceStatusFilter::StoppedOnly: return status == ServiceState::Stopped;
    }
    // A filter value without a case lets every service through.
    return true;
}

// The search's part of service_filter, on texts already lower-cased.
bool search_matches(std::string_view name, std::string_view display_name, std::string_view description,
                    std::string_view search_needle) {
    // An empty needle matches everything. Otherwise the three texts are tried in turn, and the
    // first hit ends the test.
    return search_needle.empty() || contains_text(name, search_needle) || contains_text(display_name, search_needle) ||
           contains_text(description, search_needle);
}

constexpr StatusFilterEntry kStatusFilters[] = {
    {"すべて", ServiceStatusFilter::All},
    {"実行中", ServiceStatusFilter::RunningOnly},
    {"停止", ServiceStatusFilter::StoppedOnly},
};

// Widths in points. The account column is the only unsortable one, so its sort field is never
// read, because mark_of and svc_header test sortable first.
constexpr SvcColumn kColumns[] = {
    {"サービス名", 180, SvcCell::Name, true, ServiceSortCol::Name},
    {"表示名", 250, SvcCell::DisplayName, true, ServiceSortCol::DisplayName},
    {"状態", 82, SvcCell::Status, true, ServiceSortCol::Status},
    {"スタートアップ", 115, SvcCell::Startup, true, ServiceSortCol::Startup},
    {"PID", 60, SvcCell::Pid, true, ServiceSortCol::Pid},
    {"アカウント", 180, SvcCell::Account, false, ServiceSortCol::Name},
};

// Positions 0 to 3 of kStartTypeLabels, each with its own position as its value; Unknown is left
// out, so it can be shown but not chosen.
constexpr StartupOption kStartupOptions[] = {
    {kStartTypeLabels[0], 0},
    {kStartTypeLabels[1], 1},
    {kStartTypeLabels[2], 2},
    {kStartTypeLabels[3], 3},
};

// The service travels by name in text, with tag and arg saying what to do; both the control and
// the start-type actions use this.
UiAction named_action(UiActionTag tag, std::uint8_t arg, const ServiceInfo& service) {
    UiAction action;
    action.tag = tag;
    action.arg = arg;
    action.text = service.name;
    return action;
}

}  // namespace

std::string svc_count_label(std::size_t count, bool loading) {
    if (loading) return "読込中...";
    return "登録数: " + std::to_string(count) + " 件";
}

std::span<const StatusFilterEntry> status_filter_entries() { return kStatusFilters; }

bool service_filter(const ServiceInfo& service, std::string_view search_needle, ServiceStatusFilter filter) {
    // The cheap status test comes first, and an empty needle returns before anything is
    // lower-cased; only then are the three texts lowered, on every call.
    if (!status_passes(service.status, filter)) return false;
    if (search_needle.empty()) return true;
    return search_matches(platform::to_lower(service.name), platform::to_lower(service.display_name),
                          platform::to_lower(service.description), search_needle);
}

bool compare_service_rows(const ServiceInfo& a, const ServiceInfo& b, ServiceSortCol column, bool descending) {
    // Swapping the operands instead of negating the result keeps ties false both ways, so
    // descending is still a strict weak ordering and a stable sort keeps the order of ties.
    return descending ? key_before(b, a, column) : key_before(a, b, column);
}

std::vector<const ServiceInfo*> service_display_list(const SvcListQuery& query,
                                                     const std::vector<ServiceInfo>& services, SvcRowKeys& keys) {
    const std::string needle = search_needle(query.search);
    // Bound when not searching so the references always refer to something; it is never indexed,
    // because every lookup below is guarded by searching.
    static const std::vector<std::string> kNone;
    const bool searching = !needle.empty();
    // Key vectors are built only while a search is active, so a list with an empty needle costs no
    // lower-casing here.
    const std::vector<std::string>& names = searching ? keys.names(services) : kNone;
    const std::vector<std::string>& display_names = searching ? keys.display_names(services) : kNone;
    const std::vector<std::string>& descriptions = searching ? keys.descriptions(services) : kNone;
    // Indices rather than pointers, so the key vectors, which are by position, can be read with
    // the same index.
    std::vector<std::size_t> shown;
    shown.reserve(services.size());
    for (std::size_t at = 0; at < services.size(); ++at) {
        if (!status_passes(services[at].status, query.filter)) continue;
        if (searching && !search_matches(names[at], display_names[at], descriptions[at], needle)) continue;
        shown.push_back(at);
    }
    std::vector<const ServiceInfo*> rows;
    rows.reserve(shown.size());
    // The text columns sort by keys lower-cased once per service, in compare_service_rows's order.
    if (query.column == ServiceSortCol::Name || query.column == ServiceSortCol::DisplayName) {
        const std::vector<std::string>& texts =
            query.column == ServiceSortCol::Name ? keys.names(services) : keys.display_names(services);
        // KeptOrder is given the column's number and the direction, and sorts by the same
        // lower-cased texts that text_before would compare.
        keys.order.sort(shown, texts, static_cast<int>(query.column), query.descending);
        for (const std::size_t at : shown) rows.push_back(&services[at]);
        return rows;
    }
    // Example: RunningOnly sorted by PID descending keeps the running services in list order, then
    // stable_sort puts higher PIDs first, with equal PIDs left in list order.
    for (const std::size_t at : shown) rows.push_back(&services[at]);
    std::stable_sort(rows.begin(), rows.end(), [&](const ServiceInfo* a, const ServiceInfo* b) {
        return compare_service_rows(*a, *b, query.column, query.descending);
    });
    return rows;
}

std::vector<const ServiceInfo*> service_display_list(const std::vector<ServiceInfo>& services, std::string_view search,
                                                     ServiceStatusFilter filter, ServiceSortCol column,
                                                     bool descending) {
    SvcRowKeys keys;
    // A fresh SvcRowKeys on each call, so no key is reused between calls.
    return service_display_list(SvcListQuery{std::string(search), filter, column, descending}, services, keys);
}

const std::vector<std::string>& SvcRowKeys::names(const std::vector<ServiceInfo>& services) {
    // The list is noted before each key vector is handed out, so renew later knows which services
    // the kept keys belong to.
    ids_.note(services);
    return names_.of(services);
}

const std::vector<std::string>& SvcRowKeys::display_names(const std::vector<ServiceInfo>& services) {
    ids_.note(services);
    return display_names_.of(services);
}

const std::vector<std::string>& SvcRowKeys::descriptions(const std::vector<ServiceInfo>& services) {
    ids_.note(services);
    return descriptions_.of(services);
}

void SvcRowKeys::renew(const std::vector<ServiceInfo>& services) {
    // Nothing noted means no key was ever made, so there is nothing to carry over.
    if (!ids_.noted()) return;
    // ids_ is renewed first because it produces the one mapping that every key vector and the kept
    // order are then moved by, which keeps them aligned with each other.
    const std::vector<std::uint32_t> old_at = ids_.renew(services);
    names_.renew(services, old_at);
    display_names_.renew(services, old_at);
    descriptions_.renew(services, old_at);
    order.renew(old_at);
}

const std::vector<const ServiceInfo*>& SvcDisplayCache::shown(const std::vector<ServiceInfo>& services,
                                                              std::uint64_t generation, const SvcListQuery& query) {
    // The builder lambda captures nothing, so the list it builds depends only on the query, the
    // services and the keys it is handed.
    return shown_.get(services, generation, query,
                      [](const SvcListQuery& q, const std::vector<ServiceInfo>& rows, SvcRowKeys& keys) {
                          return service_display_list(q, rows, keys);
                      });
}

const ServiceInfo* SvcDisplayCache::selected(const std::vector<ServiceInfo>& services, std::uint64_t generation,
                                             const std::optional<std::string>& name) {
    // Matched by name, the same key the row selection stores.
    return selected_.find(services, generation, name,
                          [](const ServiceInfo& s) -> const std::string& { return s.name; });
}

SvcSort svc_header_click(SvcSort current, ServiceSortCol clicked) {
    // Example: with name ascending, a click on name gives name descending, and a click on PID
    // gives PID ascending.
    if (current.column == clicked) return SvcSort{clicked, !current.descending};
    return SvcSort{clicked, false};
}

std::span<const SvcColumn> svc_columns() { return kColumns; }

std::string_view service_state_text(ServiceState state) {
    switch (state) {
    case ServiceState::Running: return "実行中";
    case ServiceState::StartPending: return "開始中";
    case ServiceState::StopPending: return "停止処理中";
    case ServiceState::Paused: return "一時停止";
    case ServiceState::Stopped: return "停止";
    case ServiceState::Unknown: return "不明";
    }
    // A value outside the listed states reads as unknown.
    return "不明";
}

Rgba service_state_colour(ServiceState state, const ThemePalette& palette) {
    switch (state) {
    case ServiceState::Running: return palette.p24;
    case ServiceState::StartPending:
    // Both pending states share one colour; paused, stopped and unknown share p7.
    case ServiceState::StopPending: return palette.p25;
    case ServiceState::Paused:
    case ServiceState::Stopped:
    case ServiceState::Unknown: return palette.p7;
    }
    return palette.p7;
}

std::string svc_cell_text(const ServiceInfo& service, SvcCell cell) {
    switch (cell) {
    case SvcCell::Name: return service.name;
    // Only the display name and the account are shortened; the name is shown whole.
    case SvcCell::DisplayName: return truncate_with_dots(service.display_name, kDisplayNameChars);
    case SvcCell::Status: return std::string(service_state_text(service.status));
    case SvcCell::Startup: return startup_choice_text(static_cast<std::uint8_t>(service.startup));
    // A PID of 0 is written as "-".
    case SvcCell::Pid: return service.pid == 0 ? std::string("-") : std::to_string(service.pid);
    case SvcCell::Account: return truncate_with_dots(service.account, kAccountChars);
    }
    return {};
}

// Not shortened here; the panel clips it by width instead.
std::string svc_detail_title(const ServiceInfo& service) { return service.display_name + " (" + service.name + ")"; }

std::string svc_account_text(const ServiceInfo& service) { return "実行アカウント: " + service.account; }

std::string svc_panel_note(const ServiceInfo& service) {
    // An empty description gives way to the binary path before the shortening.
    return truncate_with_dots(service.description.empty() ? service.binary_path : service.description, kNoteChars);
}

std::span<const StartupOption> svc_startup_option_list() { return kStartupOptions; }

std::string startup_choice_text(std::uint8_t choice) { return start_type_label_of(choice); }

UiAction reload_services_action() {
    UiAction action;
    // Only the tag is set; no service is named.
    action.tag = UiActionTag::ReloadServices;
    return action;
}

UiAction service_control_action(ServiceOp op, const ServiceInfo& service) {
    // The operation travels as its numeric value in arg.
    return named_action(UiActionTag::ServiceControl, static_cast<std::uint8_t>(op), service);
}

UiAction service_startup_action(std::uint8_t choice, const ServiceInfo& service) {
    return named_action(UiActionTag::SetServiceStartup, choice, service);
}

UiAction service_go_to_process_action(const ServiceInfo& service) {
    UiAction action;
    action.tag = UiActionTag::GoToProcess;
    // Only the PID is set; the name is not carried.
    action.pid = service.pid;
    return action;
}

}  // namespace ui
