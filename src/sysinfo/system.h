#pragma once
// The system-information library: processes, CPUs, memory and user accounts of this machine.
// Portable declarations; the Win32 implementation lives beside this header and the native test
// double in tests/support/fake_backend. Nothing here throws or reports errors: a figure that
// cannot be read keeps its previous value, or its empty default on the first refresh.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sysinfo {

using Pid = std::uint32_t;

struct Process {
    std::optional<Pid> parent;           // none for root processes
    std::string name;                    // image name, e.g. "notepad.exe"
    std::optional<std::string> exe;      // full path of the executable, when it can be read
    std::vector<std::string> args;       // the command line split into arguments (program first)
    std::optional<std::string> user_id;  // the owner's SID in string form, e.g. "S-1-5-18"
    float cpu_usage = 0;                 // percent of ONE logical CPU: 0 .. 100 x CPU count
    std::uint64_t memory = 0;            // working set, bytes
    std::uint64_t virtual_memory = 0;    // private commit, bytes
    std::uint64_t total_read_bytes = 0;  // cumulative since the process started
    std::uint64_t total_written_bytes = 0;
    std::uint64_t start_time = 0;  // Unix seconds, 0 when unknown
    // The same moment at full resolution: FILETIME ticks (100 ns since 1601), 0 when unknown.
    std::uint64_t creation_time = 0;
};

struct Cpu {
    float usage = 0;    // percent of this logical CPU, 0..100
    std::string brand;  // as the processor reports it, not trimmed
};

struct User {
    std::string id;    // SID in string form
    std::string name;  // account name without the domain, e.g. "SYSTEM"
};

using ProcessTable = std::map<Pid, Process>;

class System {
public:
    // Empty tables; nothing is read until the first refresh.
    System();
    ~System();
    System(System&&) noexcept;
    System& operator=(System&&) noexcept;
    System(const System&) = delete;
    System& operator=(const System&) = delete;

    // Total and available physical memory.
    void refresh_memory();
    // Usage of every logical CPU and of the whole machine, from the time spent since the
    // previous refresh_cpu (0 at the first one); the brand is read once.
    void refresh_cpu();
    // Rebuilds the process table: processes that have exited are dropped, new ones added.
    // CPU usage, memory and I/O totals are refreshed for every process; the executable,
    // arguments and owner are read once per process (a PID reused by a new process counts as
    // a new process). Owners not yet in users() are resolved and added to it.
    void refresh_processes();
    // Re-reads the machine's local accounts; owners already seen stay in the list.
    void refresh_users();

    const ProcessTable& processes() const { return processes_; }
    const std::vector<Cpu>& cpus() const { return cpus_; }
    float global_cpu_usage() const { return global_cpu_usage_; }  // 0..100
    std::uint64_t total_memory() const { return total_memory_; }
    std::uint64_t available_memory() const { return available_memory_; }
    // Local accounts, then every process owner seen, each id once.
    const std::vector<User>& users() const { return users_; }

    // The implementation's own state (handles, previous times, per-process bookkeeping).
    struct Native;
    struct NativeDeleter {
        void operator()(Native* native) const;
    };

private:
    ProcessTable processes_;
    std::vector<Cpu> cpus_;
    float global_cpu_usage_ = 0;
    std::uint64_t total_memory_ = 0;
    std::uint64_t available_memory_ = 0;
    std::vector<User> users_;
    std::unique_ptr<Native, NativeDeleter> native_;
};

// Facts of the machine that do not change while the program runs; empty when unknown.
std::optional<std::string> long_os_version();  // e.g. "Windows 11 Pro 23H2 (build 22631)"
std::optional<std::string> host_name();
std::optional<std::size_t> physical_core_count();

}  // namespace sysinfo
