#pragma once
// The test double of the system-information library: one scripted machine that every
// sysinfo::System, Volumes and Networks of the test program reads from. A refresh copies the
// part of the machine it covers, so a test changes the machine between refreshes to make
// processes start and end, counters move, free space change.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sysinfo/networks.h"
#include "sysinfo/system.h"
#include "sysinfo/volumes.h"

namespace fake_sysinfo {

struct FakeVolume {
    sysinfo::Volume volume;                   // what list_mounted() yields
    std::optional<std::uint64_t> free_space;  // what refresh() reads; nullopt: the read fails
};

struct FakeInterface {
    sysinfo::NetworkInterface interface;  // id, name, mac and the current totals
    bool present = true;                  // false: gone since the listing
};

struct Machine {
    sysinfo::ProcessTable processes;
    std::vector<sysinfo::Cpu> cpus;
    float global_cpu_usage = 0;
    std::uint64_t total_memory = 0;
    std::uint64_t available_memory = 0;
    std::vector<sysinfo::User> users;
    std::optional<std::string> os_version;
    std::optional<std::string> host_name;
    std::optional<std::size_t> physical_cores;
    std::vector<FakeVolume> volumes;
    std::vector<FakeInterface> interfaces;
};

// How often each operation ran since the last reset().
struct Calls {
    int refresh_memory = 0;
    int refresh_cpu = 0;
    int refresh_processes = 0;
    int refresh_users = 0;
    int list_volumes = 0;
    int refresh_volumes = 0;
    int list_interfaces = 0;
    int refresh_interfaces = 0;
};

// The scripted machine; change it freely between refreshes.
Machine& machine();
const Calls& calls();
// An empty machine and zero call counts; call it in each test's set-up.
void reset();

// A process entry with the fields tests set most.
sysinfo::Process process(std::string name, std::optional<sysinfo::Pid> parent = std::nullopt, float cpu_usage = 0,
                         std::uint64_t memory = 0);

}  // namespace fake_sysinfo
