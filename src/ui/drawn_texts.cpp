#include "ui/drawn_texts.h"

#include <initializer_list>
#include <string>
#include <utility>

using monitor::HardwareInfo;
using monitor::NetworkRow;
using monitor::PerfCounter;
using sys_backend::AppWindowRow;
using sys_backend::DiskStat;
using sys_backend::ProcessRow;
using sys_backend::ServiceInfo;
using sys_backend::UserSessionRow;
using sys_backend::VolumeRow;

namespace ui {

void note_drawn_texts(TaskManagerApp& app) {
    GlyphDemand& demand = app.glyphs;
    const FontSet& fonts = app.fonts;
    const auto note = [&](std::initializer_list<const std::string*> texts) {
        for (const std::string* text : texts) demand.note(*text, fonts);
    };
    // The long lists are scanned once per state of their rows: a character seen stays known.
    const ListStamp processes = list_stamp(app.processes, app.processes_generation);
    if (std::exchange(app.noted_processes, processes) != processes) {
        for (const ProcessRow& p : app.processes) note({&p.name, &p.user, &p.exe_path, &p.cmd_line, &p.priority_label});
    }
    const ListStamp services = list_stamp(app.services, app.services_generation);
    if (std::exchange(app.noted_services, services) != services) {
        for (const ServiceInfo& s : app.services)
            note({&s.name, &s.display_name, &s.binary_path, &s.account, &s.description});
    }
    for (const AppWindowRow& w : app.windows) note({&w.title, &w.process_name});
    for (const NetworkRow& n : app.networks) note({&n.name, &n.mac_address, &n.link_status});
    for (const VolumeRow& v : app.volumes) note({&v.mount_point, &v.name, &v.file_system});
    for (const DiskStat& d : app.metrics.disk_drives) note({&d.name});
    for (const UserSessionRow& u : app.user_sessions) note({&u.user, &u.session_id, &u.state, &u.session_name});
    for (const PerfCounter& c : app.history.counters) note({&c.label, &c.unit});
    const HardwareInfo& hw = app.monitor.hardware;
    note({&hw.os_name, &hw.os_version, &hw.host_name, &hw.arch, &hw.cpu_brand, &hw.gpu_name});
    if (hw.npu.info) note({&hw.npu.info->name, &hw.npu.info->vendor});
    note({&app.user_name, &app.app_search, &app.process_search, &app.service_search, &app.new_task_command,
          &app.status_message});
    if (app.selected_service) note({&*app.selected_service});
}

}  // namespace ui
