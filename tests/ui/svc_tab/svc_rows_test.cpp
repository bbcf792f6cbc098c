// What the Services view shows, as plain functions: filter, ordering, cells, panel texts and actions.
#include "ui/svc_tab/svc_rows.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/themes/palette.h"

using sys_backend::ServiceInfo;
using sys_backend::ServiceOp;
using sys_backend::ServiceStartType;
using sys_backend::ServiceState;

namespace {

using ui::ServiceSortCol;
using ui::ServiceStatusFilter;

ServiceInfo svc(std::string name, ServiceState status = ServiceState::Running, std::uint32_t pid = 0,
                ServiceStartType startup = ServiceStartType::Manual) {
    ServiceInfo s;
    s.display_name = name + " Service";
    s.name = std::move(name);
    s.status = status;
    s.startup = startup;
    s.pid = pid;
    return s;
}

std::vector<std::string> names(const std::vector<const ServiceInfo*>& shown) {
    std::vector<std::string> out;
    for (const ServiceInfo* s : shown) out.push_back(s->name);
    return out;
}

// Each case runs the whole pipeline with the list sorted by name ascending, so the expected names
// also pin the order that survives the filter and the search.
TEST(SvcFilter, StatusAndSearchOverNameDisplayNameAndDescription) {
    // In the loader's order, by lower-cased name.
    std::vector<ServiceInfo> list = {svc("AudioSrv"), svc("Dhcp", ServiceState::Stopped),
                                     svc("Spooler", ServiceState::Paused), svc("Themes", ServiceState::Unknown),
                                     svc("wuauserv", ServiceState::StartPending)};
    // The search " クライアント " begins with an ideographic space (U+3000) and ends with an ASCII
    // space, so it can only match this display name once both ends are trimmed.
    list[1].display_name = "DHCP クライアント";
    // The account and the binary path are given texts that the "localsystem" and "audio" cases
    // look for; Spooler never appears in those results, so neither field is searched.
    list[2].account = "LocalSystem";
    list[2].binary_path = R"(C:\Windows\audio.exe)";
    // wuauserv matches "audio" only through this description, which shows that descriptions are
    // searched and that case is ignored.
    list[4].description = "Enables Audio updates";
    const struct {
        const char* name;
        ServiceStatusFilter filter;
        const char* search;
        std::vector<std::string> shown;
    } cases[] = {
        {"all states under All", ServiceStatusFilter::All, "", {"AudioSrv", "Dhcp", "Spooler", "Themes", "wuauserv"}},
        {"running only: no pending", ServiceStatusFilter::RunningOnly, "", {"AudioSrv"}},
        {"stopped only: no paused, no unknown", ServiceStatusFilter::StoppedOnly, "", {"Dhcp"}},
        {"name or description, any case; not account or path",
         ServiceStatusFilter::All,
         "audio",
         {"AudioSrv", "wuauserv"}},
        {"display name, trimmed", ServiceStatusFilter::All, "\u3000クライアント ", {"Dhcp"}},
        {"account is not searched", ServiceStatusFilter::All, "localsystem", {}},
        {"filter and search together", ServiceStatusFilter::RunningOnly, "audio", {"AudioSrv"}},
    };
    // The case name goes into each failure message, so a failing row can be found in the table.
    for (const auto& c : cases) {
        EXPECT_EQ(names(ui::service_display_list(list, c.search, c.filter, ServiceSortCol::Name, false)), c.shown)
            << c.name;
    }
}

TEST(SvcOrder, EachColumnByItsKeyAndDescendingSwapsTheOperands) {
    // The lambda takes its ServiceInfo by value and returns the changed copy, so display names can
    // differ from the names inside an initializer.
    auto with_display = [](ServiceInfo s, std::string d) {
        s.display_name = std::move(d);
        return s;
    };
    const struct {
        const char* name;
        ServiceInfo a, b;
        ServiceSortCol col;
    } less_cases[] = {
        // a before b ascending
        {"names ignore case", svc("alpha"), svc("Beta"), ServiceSortCol::Name},
        {"a prefix first", svc("svc"), svc("SVCHOST"), ServiceSortCol::Name},
        {"names by UTF-8 bytes", svc("zeta"), svc("Ärger"), ServiceSortCol::Name},
        {"display names", with_display(svc("z"), "Alpha"), with_display(svc("a"), "beta"), ServiceSortCol::DisplayName},
        {"state order", svc("z", ServiceState::StopPending), svc("a", ServiceState::Paused), ServiceSortCol::Status},
        {"start-type order", svc("z", ServiceState::Running, 0, ServiceStartType::AutoDelayed),
         svc("a", ServiceState::Running, 0, ServiceStartType::Disabled), ServiceSortCol::Startup},
        {"PIDs unsigned", svc("z", ServiceState::Running, 7), svc("a", ServiceState::Running, 4000000000u),
         ServiceSortCol::Pid},
    };
    // Descending passes the operands the other way round: a<b ascending must match b<a descending,
    // and the reverse must be false in both directions. "zeta" sorts before "Ärger" because the
    // first UTF-8 byte of Ä is 0xC3, which is above 'z' (0x7A). 4000000000 is above 2147483647, so
    // a signed compare would put that PID first.
    for (const auto& c : less_cases) {
        EXPECT_TRUE(ui::compare_service_rows(c.a, c.b, c.col, false)) << c.name;
        EXPECT_FALSE(ui::compare_service_rows(c.b, c.a, c.col, false)) << c.name;
        EXPECT_TRUE(ui::compare_service_rows(c.b, c.a, c.col, true)) << c.name;
        EXPECT_FALSE(ui::compare_service_rows(c.a, c.b, c.col, true)) << c.name;
    }
    // Names equal apart from case give false in both directions, so equal keys stay a strict weak
    // ordering even when descending.
    EXPECT_FALSE(ui::compare_service_rows(svc("Same"), svc("same"), ServiceSortCol::Name, true));
    EXPECT_FALSE(ui::compare_service_rows(svc("Same"), svc("same"), ServiceSortCol::Name, false));
}

// Status groups sort as Running, StartPending, StopPending, Paused, Stopped, Unknown. Inside a
// group, b_run stays before e_run and c_stopped before h_stopped in both directions, so descending
// reverses the groups but not the loader's order within them.
TEST(SvcOrder, StatusGroupsKeepTheLoaderOrderInBothDirections) {
    // In the loader's order: by lower-cased name.
    const std::vector<ServiceInfo> list = {
        svc("a_unknown", ServiceState::Unknown),
        svc("b_run", ServiceState::Running),
        svc("c_stopped", ServiceState::Stopped),
        svc("d_paused", ServiceState::Paused),
        svc("e_run", ServiceState::Running),
        svc("f_stop_pending", ServiceState::StopPending),
        svc("g_start_pending", ServiceState::StartPending),
        svc("h_stopped", ServiceState::Stopped),
    };
    EXPECT_EQ(names(ui::service_display_list(list, "", ServiceStatusFilter::All, ServiceSortCol::Status, false)),
              (std::vector<std::string>{"b_run", "e_run", "g_start_pending", "f_stop_pending", "d_paused", "c_stopped",
                                        "h_stopped", "a_unknown"}));
    EXPECT_EQ(names(ui::service_display_list(list, "", ServiceStatusFilter::All, ServiceSortCol::Status, true)),
              (std::vector<std::string>{"a_unknown", "c_stopped", "h_stopped", "d_paused", "f_stop_pending",
                                        "g_start_pending", "b_run", "e_run"}));
}

TEST(SvcOrder, HeaderClicksFlipTheCurrentColumnAndStartOthersAscending) {
    // The clicks start from Name ascending, and each row applies to the result of the row before,
    // so the order of the table matters.
    ui::SvcSort sort{ServiceSortCol::Name, false};
    const struct {
        ServiceSortCol clicked;
        ui::SvcSort after;
    } clicks[] = {
        {ServiceSortCol::Pid, {ServiceSortCol::Pid, false}},
        {ServiceSortCol::Pid, {ServiceSortCol::Pid, true}},
        {ServiceSortCol::Status, {ServiceSortCol::Status, false}},  // ascending even after a descending column
        {ServiceSortCol::Status, {ServiceSortCol::Status, true}},
        {ServiceSortCol::Status, {ServiceSortCol::Status, false}},
    };
    for (const auto& c : clicks) {
        sort = ui::svc_header_click(sort, c.clicked);
        EXPECT_EQ(sort, c.after) << static_cast<int>(c.clicked);
    }
}

// The kept display list: the same as a fresh one after any change of the services' stamp or of
// the settings, and kept while neither changes. Each step changes the fresh list.
TEST(SvcDisplayCache, KeptWhileServicesAndSettingsStayWorkedOutAgainWhenEitherChanges) {
    // The display names Y, Z, X run against the name order a, b, c, so switching the column to
    // DisplayName must change the shown order.
    std::vector<ServiceInfo> services = {svc("b"), svc("a", ServiceState::Stopped), svc("c")};
    services[0].display_name = "Y";
    services[1].display_name = "Z";
    services[2].display_name = "X";
    ui::SvcDisplayCache cache;
    // generation is the services' stamp that the cache compares; the test bumps it only where a
    // step needs a new one.
    std::uint64_t generation = 1;
    ui::SvcListQuery query{"", ServiceStatusFilter::All, ServiceSortCol::Name, false};
    const auto fresh = [&] {
        return names(ui::service_display_list(services, query.search, query.filter, query.column, query.descending));
    };
    const auto kept = [&] { return names(cache.shown(services, generation, query)); };
    // The first call fills the cache: a, b, c by lower-cased name.
    EXPECT_EQ(kept(), (std::vector<std::string>{"a", "b", "c"}));

    // The kept list points at the same elements, so the new name shows in the old slot. Fresh
    // sorting would give a, c, d instead.
    services[0].name = "d";  // in place, without a new generation: the kept order stays
    EXPECT_EQ(kept(), (std::vector<std::string>{"a", "d", "c"}));

    const struct {
        const char* name;
        std::function<void()> change;
    } changes[] = {
        {"a new generation", [&] { ++generation; }},
        {"services replaced by as many others",
         [&] {
             std::vector<ServiceInfo> next = services;
             next[2].name = "0";
             services = std::move(next);
         }},
        {"the sort column", [&] { query.column = ServiceSortCol::DisplayName; }},
        {"the direction", [&] { query.descending = true; }},
        {"the status filter", [&] { query.filter = ServiceStatusFilter::RunningOnly; }},
        {"the search", [&] { query.search = "x"; }},
    };
    // Each change is checked against the list taken just before it. Traced from a, d, c: a new
    // generation gives a, c, d; "0" replacing c gives 0, a, d; the DisplayName column (X, Z, Y)
    // gives 0, d, a; descending gives a, d, 0; RunningOnly drops the stopped a; and "x" matches
    // only display name X.
    for (const auto& c : changes) {
        const std::vector<std::string> before = kept();
        c.change();
        EXPECT_EQ(kept(), fresh()) << c.name;
        EXPECT_NE(kept(), before) << c.name;
    }
}

// A new list on each load: a service keeps its lower-cased keys while its name and texts stay,
// and a load that adds, drops, renames or reorders services shows the fresh order.
TEST(SvcDisplayCache, AKeptKeyIsDroppedWhenAServicesTextChanges) {
    std::vector<ServiceInfo> services;
    // "D" is upper case, so under the lower-cased keys it still sorts after "c".
    for (const char* name : {"b", "D", "a", "c"}) services.push_back(svc(name));
    ui::SvcDisplayCache cache;
    std::uint64_t generation = 1;
    ui::SvcListQuery query{"", ServiceStatusFilter::All, ServiceSortCol::Name, false};
    const auto fresh = [&] {
        return names(ui::service_display_list(services, query.search, query.filter, query.column, query.descending));
    };
    const auto kept = [&] { return names(cache.shown(services, generation, query)); };
    EXPECT_EQ(kept(), (std::vector<std::string>{"a", "b", "c", "D"}));
    // load mimics a reload: it builds a new vector from an edited copy, replaces the services and
    // bumps the generation.
    const auto load = [&](const std::function<void(std::vector<ServiceInfo>&)>& edit) {
        std::vector<ServiceInfo> next = services;
        edit(next);
        services = std::move(next);
        ++generation;
    };
    const struct {
        const char* name;
        std::function<void()> step;
        std::vector<std::string> order;
    } steps[] = {
        {"by display name", [&] { query.column = ServiceSortCol::DisplayName; }, {"a", "b", "c", "D"}},
        {"a display name changed", [&] { load([](auto& s) { s[2].display_name = "Z"; }); }, {"b", "c", "D", "a"}},
        {"a service renamed", [&] { load([](auto& s) { s[0] = svc("e"); }); }, {"c", "D", "e", "a"}},
        {"one gone, one added in front",
         [&] {
             load([](auto& s) {
                 s.erase(s.begin() + 1);
                 s.insert(s.begin(), svc("B"));
                 s.back().display_name = "0";
             });
         },
         {"c", "B", "e", "a"}},
        {"a search over the kept keys", [&] { query.search = "servic"; }, {"B", "e"}},
        {"the descriptions", [&] { load([](auto& s) { s[3].description = "SERVICE"; }); }, {"c", "B", "e"}},
        {"a description changed", [&] { load([](auto& s) { s[3].description = "none"; }); }, {"B", "e"}},
    };
    // Trace of the fourth step: B, e, a, c carry the display names "B Service", "e Service", "Z"
    // and "0". Lower-cased, "0" sorts first and "z" last, giving c, B, e, a. The last two steps
    // show that c matches "servic" through its description only while that description says so.
    for (const auto& s : steps) {
        s.step();
        EXPECT_EQ(kept(), fresh()) << s.name;
        EXPECT_EQ(kept(), s.order) << s.name;
    }
}

TEST(SvcCells, TextsColoursAndColumns) {
    ServiceInfo s = svc("AudioSrv", ServiceState::Running, 1234, ServiceStartType::AutoDelayed);
    // The 40-character display name is shown as its first 33 characters plus "...". The account is
    // shortened too, while the name, status, startup and PID cells keep their whole text.
    s.display_name = std::string(40, 'D');
    s.account = "NT AUTHORITY\\LocalService";  // 25 characters
    const struct {
        ui::SvcCell cell;
        std::string text;
    } cells[] = {
        {ui::SvcCell::Name, "AudioSrv"}, {ui::SvcCell::DisplayName, std::string(33, 'D') + "..."},
        {ui::SvcCell::Status, "実行中"}, {ui::SvcCell::Startup, "自動 (遅延開始)"},
        {ui::SvcCell::Pid, "1234"},      {ui::SvcCell::Account, "NT AUTHORITY\\LocalServi..."},
    };
    for (const auto& c : cells) EXPECT_EQ(ui::svc_cell_text(s, c.cell), c.text) << static_cast<int>(c.cell);
    // PID 0 shows as "-", and an unknown start type shows the same "不明" as an unknown state.
    s.pid = 0;
    s.startup = ServiceStartType::Unknown;
    EXPECT_EQ(ui::svc_cell_text(s, ui::SvcCell::Pid), "-");
    EXPECT_EQ(ui::svc_cell_text(s, ui::SvcCell::Startup), "不明");

    const ui::ThemePalette pal = ui::theme_palette(1);
    const struct {
        ServiceState state;
        const char* text;
        ui::Rgba colour;
    } states[] = {
        {ServiceState::Running, "実行中", pal.p24},
        {ServiceState::StartPending, "開始中", pal.p25},
        {ServiceState::StopPending, "停止処理中", pal.p25},
        {ServiceState::Paused, "一時停止", pal.p7},
        {ServiceState::Stopped, "停止", pal.p7},
        {ServiceState::Unknown, "不明", pal.p7},
    };
    // Running uses p24, both pending states use p25, and Paused, Stopped and Unknown all fall back
    // to p7.
    for (const auto& c : states) {
        EXPECT_EQ(ui::service_state_text(c.state), c.text);
        EXPECT_EQ(ui::service_state_colour(c.state, pal), c.colour) << c.text;
    }

    std::vector<std::string> titles;
    float total = 0;
    // The column widths add up to 867, and the last column (account) is the only one checked as
    // not sortable.
    for (const ui::SvcColumn& c : ui::svc_columns()) {
        titles.emplace_back(c.title);
        total += c.width;
    }
    EXPECT_EQ(titles,
              (std::vector<std::string>{"サービス名", "表示名", "状態", "スタートアップ", "PID", "アカウント"}));
    EXPECT_EQ(total, 867.0f);
    EXPECT_FALSE(ui::svc_columns().back().sortable);
}

TEST(SvcTexts, ToolbarPanelAndStartupTexts) {
    EXPECT_EQ(ui::svc_count_label(0, false), "登録数: 0 件");
    EXPECT_EQ(ui::svc_count_label(213, false), "登録数: 213 件");
    // While loading, the count is replaced by the loading text whatever number is passed.
    EXPECT_EQ(ui::svc_count_label(213, true), "読込中...");

    ServiceInfo s = svc("Audiosrv");
    s.display_name = "Windows Audio";
    s.account = "NT AUTHORITY\\LocalService";
    s.binary_path = R"(C:\Windows\System32\svchost.exe -k LocalServiceNetworkRestricted -p)";
    EXPECT_EQ(ui::svc_detail_title(s), "Windows Audio (Audiosrv)");
    EXPECT_EQ(ui::svc_account_text(s), "実行アカウント: NT AUTHORITY\\LocalService");
    EXPECT_EQ(ui::svc_panel_note(s), s.binary_path);  // no description: the path
    s.description = std::string(110, 'x');
    // A 110-character description is cut to 104 characters plus "...", and the note shows it
    // instead of the binary path.
    EXPECT_EQ(ui::svc_panel_note(s), std::string(104, 'x') + "...");

    std::vector<std::pair<std::string, int>> options;
    for (const ui::StartupOption& o : ui::svc_startup_option_list()) options.emplace_back(o.label, o.value);
    EXPECT_EQ(options, (std::vector<std::pair<std::string, int>>{
                           {"自動", 0}, {"自動 (遅延開始)", 1}, {"手動", 2}, {"無効", 3}}));
    // 4 has a label of its own even though the option list stops at 3, while 200 gets an empty
    // string.
    EXPECT_EQ(ui::startup_choice_text(4), "不明");
    EXPECT_EQ(ui::startup_choice_text(200), "");
}

TEST(SvcActions, EachCarriesTheServiceName) {
    const ServiceInfo s = svc("Spooler", ServiceState::Running, 880);
    const struct {
        const char* name;
        ui::UiAction got, want;
    } cases[] = {
        {"reload", ui::reload_services_action(), {ui::UiActionTag::ReloadServices, 0, 0, 0, ""}},
        {"start",
         ui::service_control_action(ServiceOp::Start, s),
         {ui::UiActionTag::ServiceControl, 0, 0, 0, "Spooler"}},
        {"stop", ui::service_control_action(ServiceOp::Stop, s), {ui::UiActionTag::ServiceControl, 1, 0, 0, "Spooler"}},
        {"restart",
         ui::service_control_action(ServiceOp::Restart, s),
         {ui::UiActionTag::ServiceControl, 2, 0, 0, "Spooler"}},
        {"unknown start type passed on",
         ui::service_startup_action(4, s),
         {ui::UiActionTag::SetServiceStartup, 4, 0, 0, "Spooler"}},
        {"go to process", ui::service_go_to_process_action(s), {ui::UiActionTag::GoToProcess, 0, 880, 0, ""}},
    };
    // Start, Stop and Restart map to 0, 1 and 2 in the second field. The start type 4 is passed on
    // as it is. Go to process carries the PID 880 in the fourth field and leaves the name empty.
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
}

}  // namespace
