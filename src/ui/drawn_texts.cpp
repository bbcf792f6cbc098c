/*
 * Each frame, note_drawn_texts passes the glyph demand every string in the application state that
 * a view, dialog or bar may draw, so the font atlas can gain any characters it lacks. update_frame
 * calls it after drawing and then asks for a repaint when a glyph build is running or due. Process
 * rows are limited to the selected process and the open dialog's process. Every window, network,
 * volume, disk, session and counter row is noted in full, along with the hardware names, the typed
 * texts and the selected service's fields.
 */
#include "ui/drawn_texts.h"

#include <initializer_list>
#include <string>

#include "ui/widgets/table_frame.h"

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
    // Taking pointers lets one call note several fields of a row without copying them; each
    // pointer is dereferenced, so every field passed must exist.
    const auto note = [&](std::initializer_list<const std::string*> texts) {
        for (const std::string* text : texts) demand.note(*text, fonts);
    };
    // The process and service rows note themselves as they are drawn (row_cells): a long list
    // would fill the atlas with names nobody looks at. The selected process's and service's
    // details show below their lists, a dialog's process in the dialog.
    for (const ProcessRow& p : app.processes)
        if (p.pid == app.selected_pid || (app.active_dialog != ActiveDialog::None && p.pid == app.dialog_pid))
            note({&p.name, &p.user, &p.exe_path, &p.cmd_line, &p.priority_label});
    for (const AppWindowRow& w : app.windows) note({&w.title, &w.process_name});
    for (const NetworkRow& n : app.networks) note({&n.name, &n.mac_address, &n.link_status});
    for (const VolumeRow& v : app.volumes) note({&v.mount_point, &v.name, &v.file_system});
    for (const DiskStat& d : app.metrics.disk_drives) note({&d.name});
    for (const UserSessionRow& u : app.user_sessions) note({&u.user, &u.session_id, &u.state, &u.session_name});
    for (const PerfCounter& c : app.history.counters) note({&c.label, &c.unit});
    const HardwareInfo& hw = app.monitor.hardware;
    note({&hw.os_name, &hw.os_version, &hw.host_name, &hw.arch, &hw.cpu_brand, &hw.gpu_name});
    // The NPU name and vendor are read only once detection has filled `info`.
    if (hw.npu.info) note({&hw.npu.info->name, &hw.npu.info->vendor});
    note({&app.user_name, &app.app_search, &app.process_search, &app.service_search, &app.new_task_command,
          &app.status_message});
    // The selected name is noted even when no current service carries it, because find_selected
    // below then yields null and notes nothing.
    if (app.selected_service) note({&*app.selected_service});
    const auto key = [](const ServiceInfo& s) -> const std::string& { return s.name; };
    if (const ServiceInfo* s = find_selected(app.services, app.selected_service, key))
        note({&s->display_name, &s->binary_path, &s->account, &s->description});
}

}  // namespace ui
