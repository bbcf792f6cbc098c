// The test double of the system-information library: every object reads the one scripted
// machine of fake_sysinfo.h.
#include "fake_sysinfo.h"

#include <utility>

namespace fake_sysinfo {

namespace {

// The one scripted machine read by every System, Volumes and Networks object; tests edit it
// through machine() between refreshes.
Machine& the_machine() {
    static Machine m;
    return m;
}

Calls& mutable_calls() {
    static Calls c;
    return c;
}

}  // namespace

Machine& machine() { return the_machine(); }
const Calls& calls() { return mutable_calls(); }

// Objects already built keep the figures they copied at their last refresh until they refresh
// again.
void reset() {
    the_machine() = Machine{};
    mutable_calls() = Calls{};
}

// Sets only these four fields; everything else in the Process keeps its default.
sysinfo::Process process(std::string name, std::optional<sysinfo::Pid> parent, float cpu_usage, std::uint64_t memory) {
    sysinfo::Process p;
    p.name = std::move(name);
    p.parent = parent;
    p.cpu_usage = cpu_usage;
    p.memory = memory;
    return p;
}

}  // namespace fake_sysinfo

namespace sysinfo {

// Empty, so the System's native pointer has something to own and delete.
struct System::Native {};

void System::NativeDeleter::operator()(Native* native) const { delete native; }

System::System() : native_(new Native{}) {}
System::~System() = default;
System::System(System&&) noexcept = default;
System& System::operator=(System&&) noexcept = default;

// Each refresh copies the machine's current figures into the object. A change made through
// machine() shows only after the next refresh of that kind.
void System::refresh_memory() {
    ++fake_sysinfo::mutable_calls().refresh_memory;
    total_memory_ = fake_sysinfo::machine().total_memory;
    available_memory_ = fake_sysinfo::machine().available_memory;
}

void System::refresh_cpu() {
    ++fake_sysinfo::mutable_calls().refresh_cpu;
    cpus_ = fake_sysinfo::machine().cpus;
    global_cpu_usage_ = fake_sysinfo::machine().global_cpu_usage;
}

void System::refresh_processes() {
    ++fake_sysinfo::mutable_calls().refresh_processes;
    processes_ = fake_sysinfo::machine().processes;
    // Like the real library, owners become known through the processes as well.
    users_ = fake_sysinfo::machine().users;
}

void System::refresh_users() {
    ++fake_sysinfo::mutable_calls().refresh_users;
    users_ = fake_sysinfo::machine().users;
}

std::optional<std::string> long_os_version() { return fake_sysinfo::machine().os_version; }
std::optional<std::string> host_name() { return fake_sysinfo::machine().host_name; }
std::optional<std::size_t> physical_core_count() { return fake_sysinfo::machine().physical_cores; }

Volumes Volumes::list_mounted() {
    ++fake_sysinfo::mutable_calls().list_volumes;
    Volumes v;
    // Copies each scripted volume record as it stands; the free_space override is applied only by
    // refresh().
    for (const auto& fv : fake_sysinfo::machine().volumes) v.volumes_.push_back(fv.volume);
    return v;
}

void Volumes::refresh() {
    ++fake_sysinfo::mutable_calls().refresh_volumes;
    for (auto& v : volumes_) {
        // Volumes with zero total space are skipped and keep their available space. Otherwise the
        // first scripted entry with the same mount point applies, and an unset free_space leaves
        // the previous value.
        if (v.total_space == 0) continue;
        for (const auto& fv : fake_sysinfo::machine().volumes) {
            if (fv.volume.mount_point != v.mount_point) continue;
            if (fv.free_space) v.available_space = *fv.free_space;
            break;
        }
    }
}

Networks Networks::list_interfaces() {
    ++fake_sysinfo::mutable_calls().list_interfaces;
    Networks n;
    for (const auto& fi : fake_sysinfo::machine().interfaces) {
        // Interfaces marked absent are left out. The listed ones start with zero traffic since the
        // last refresh but keep their scripted totals.
        if (!fi.present) continue;
        NetworkInterface i = fi.interface;
        i.received = 0;
        i.transmitted = 0;
        n.interfaces_.push_back(std::move(i));
    }
    return n;
}

void Networks::refresh() {
    ++fake_sysinfo::mutable_calls().refresh_interfaces;
    for (auto& i : interfaces_) {
        // Zeroed first, so an interface that is no longer present reports no traffic and keeps its
        // old totals.
        i.received = 0;
        i.transmitted = 0;
        for (const auto& fi : fake_sysinfo::machine().interfaces) {
            if (fi.interface.id != i.id || !fi.present) continue;
            const auto& now = fi.interface;
            // The delta is clamped at 0 when a total drops. total_received going from 1000 to 1500
            // gives received 500; going from 1500 to 200 gives 0 and the new total 200.
            i.received = now.total_received > i.total_received ? now.total_received - i.total_received : 0;
            i.transmitted =
                now.total_transmitted > i.total_transmitted ? now.total_transmitted - i.total_transmitted : 0;
            i.total_received = now.total_received;
            i.total_transmitted = now.total_transmitted;
            break;
        }
    }
}

}  // namespace sysinfo
