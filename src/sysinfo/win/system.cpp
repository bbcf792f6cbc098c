// The system object on Win32: one NtQuerySystemInformation(SystemProcessInformation) per
// process refresh gives names, parents, times, memory and I/O totals of every process; the
// details that do not change are read once per process; the CPU times come from
// SystemProcessorPerformanceInformation.
#include "sysinfo/system.h"

#include <windows.h>
#include <cpuid.h>
#include <lm.h>

#include <chrono>
#include <unordered_map>
#include <unordered_set>

#include "platform/win/handles.h"
#include "platform/win/wide.h"
#include "sysinfo/account_lookups.h"
#include "sysinfo/figures.h"
#include "sysinfo/win/nt_layouts.h"
#include "sysinfo/win/process_details.h"

namespace sysinfo {

namespace nt {

const Entries& entries() {
    static const Entries e = [] {
        Entries out;
        if (HMODULE ntdll = GetModuleHandleW(L"ntdll.dll")) {
            out.query_system_information = reinterpret_cast<NtQuerySystemInformationFn>(
                reinterpret_cast<void*>(GetProcAddress(ntdll, "NtQuerySystemInformation")));
            out.query_system_information_ex = reinterpret_cast<NtQuerySystemInformationExFn>(
                reinterpret_cast<void*>(GetProcAddress(ntdll, "NtQuerySystemInformationEx")));
            out.query_information_process = reinterpret_cast<NtQueryInformationProcessFn>(
                reinterpret_cast<void*>(GetProcAddress(ntdll, "NtQueryInformationProcess")));
            out.get_version =
                reinterpret_cast<RtlGetVersionFn>(reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")));
        }
        return out;
    }();
    return e;
}

}  // namespace nt

namespace {

using figures::ProcessorTimes;

// A process that has only just been created may not have its parameters in place yet, so the
// details that could not be read are tried again at a few more refreshes, then given up.
constexpr int kDetailAttempts = 3;

struct ModuleTraits {
    using pointer = HMODULE;
    static pointer empty() noexcept { return nullptr; }
    static bool owns(pointer h) noexcept { return h != nullptr; }
    static void close(pointer h) noexcept { FreeLibrary(h); }
};
using UniqueModule = platform::UniqueResource<ModuleTraits>;

using NetUserEnumFn = NET_API_STATUS(WINAPI*)(LPCWSTR, DWORD, DWORD, LPBYTE*, DWORD, LPDWORD, LPDWORD, PDWORD);
using NetApiBufferFreeFn = NET_API_STATUS(WINAPI*)(LPVOID);

// A buffer that netapi32 allocated, handed back to it.
class NetBuffer {
public:
    explicit NetBuffer(NetApiBufferFreeFn free) : free_(free) {}
    ~NetBuffer() {
        if (p_) free_(p_);
    }
    NetBuffer(const NetBuffer&) = delete;
    NetBuffer& operator=(const NetBuffer&) = delete;
    LPBYTE* put() { return &p_; }
    LPBYTE get() const { return p_; }

private:
    NetApiBufferFreeFn free_;
    LPBYTE p_ = nullptr;
};

std::uint64_t ticks(const LARGE_INTEGER& v) { return v.QuadPart > 0 ? static_cast<std::uint64_t>(v.QuadPart) : 0; }

std::string cpuid_brand() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(0x80000000u, &a, &b, &c, &d) || a < 0x80000004u) return {};
    std::array<std::uint32_t, 12> regs{};
    for (unsigned leaf = 0; leaf < 3; ++leaf) {
        __get_cpuid(0x80000002u + leaf, &a, &b, &c, &d);
        regs[leaf * 4 + 0] = a;
        regs[leaf * 4 + 1] = b;
        regs[leaf * 4 + 2] = c;
        regs[leaf * 4 + 3] = d;
    }
    return figures::brand_from_cpuid(regs);
}

std::string registry_processor_name() {
    wchar_t name[256];
    DWORD size = sizeof(name);
    if (RegGetValueW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0", L"ProcessorNameString",
                     RRF_RT_REG_SZ, nullptr, name, &size) != ERROR_SUCCESS) {
        return {};
    }
    return platform::narrow(name);
}

// The machine the system really runs on. IsWow64Process2 exists from Windows 10 1709 on, so it
// is looked up rather than imported: an import would stop the program loading on older systems.
std::optional<std::uint16_t> native_machine() {
    using IsWow64Process2Fn = BOOL(WINAPI*)(HANDLE, USHORT*, USHORT*);
    HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
    const auto is_wow64_process2 =
        kernel32
            ? reinterpret_cast<IsWow64Process2Fn>(reinterpret_cast<void*>(GetProcAddress(kernel32, "IsWow64Process2")))
            : nullptr;
    USHORT process = 0, native = 0;
    if (!is_wow64_process2 || !is_wow64_process2(GetCurrentProcess(), &process, &native)) return std::nullopt;
    return native;
}

// Each source stands in for the other where it has no name.
std::string cpu_brand() {
    if (figures::brand_source(native_machine()) == figures::BrandSource::Registry) {
        std::string name = registry_processor_name();
        return name.empty() ? cpuid_brand() : name;
    }
    std::string brand = cpuid_brand();
    return brand.empty() ? registry_processor_name() : brand;
}

// The cumulative times of every logical CPU, processor group by processor group.
bool read_processor_times(std::vector<ProcessorTimes>& out) {
    const auto& e = nt::entries();
    if (!e.query_system_information) return false;
    out.clear();
    const WORD groups = GetActiveProcessorGroupCount();
    for (WORD g = 0; g < std::max<WORD>(groups, 1); ++g) {
        const DWORD count = std::max<DWORD>(GetActiveProcessorCount(g), 1);
        std::vector<nt::ProcessorTimes> buf(count);
        const ULONG size = static_cast<ULONG>(buf.size() * sizeof(nt::ProcessorTimes));
        ULONG got = 0;
        NTSTATUS status;
        if (groups <= 1) {
            status = e.query_system_information(nt::kSystemProcessorPerformanceInformation, buf.data(), size, &got);
        } else {
            if (!e.query_system_information_ex) return false;
            USHORT group = g;
            status = e.query_system_information_ex(nt::kSystemProcessorPerformanceInformation, &group, sizeof(group),
                                                   buf.data(), size, &got);
        }
        if (status < 0) return false;
        const std::size_t n = std::min<std::size_t>(got / sizeof(nt::ProcessorTimes), buf.size());
        for (std::size_t i = 0; i < n; ++i) {
            out.push_back({ticks(buf[i].IdleTime), ticks(buf[i].KernelTime), ticks(buf[i].UserTime)});
        }
    }
    return !out.empty();
}

// The machine's local accounts (through netapi32, loaded on demand so that the library links
// only what every Windows has) and the built-in service accounts.
std::vector<User> local_accounts() {
    std::vector<User> users;
    auto add_sid = [&](const std::string& sid) {
        if (auto name = detail::account_name_of(sid)) users.push_back({sid, *name});
    };
    add_sid("S-1-5-18");  // SYSTEM
    add_sid("S-1-5-19");  // LOCAL SERVICE
    add_sid("S-1-5-20");  // NETWORK SERVICE

    UniqueModule netapi(LoadLibraryExW(L"netapi32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
    if (!netapi) return users;
    const auto net_user_enum =
        reinterpret_cast<NetUserEnumFn>(reinterpret_cast<void*>(GetProcAddress(netapi.get(), "NetUserEnum")));
    const auto net_buffer_free =
        reinterpret_cast<NetApiBufferFreeFn>(reinterpret_cast<void*>(GetProcAddress(netapi.get(), "NetApiBufferFree")));
    if (!net_user_enum || !net_buffer_free) return users;

    DWORD resume = 0;
    NET_API_STATUS status;
    do {
        NetBuffer buffer(net_buffer_free);
        DWORD read = 0, total = 0;
        status = net_user_enum(nullptr, 0, FILTER_NORMAL_ACCOUNT, buffer.put(), MAX_PREFERRED_LENGTH, &read, &total,
                               &resume);
        if ((status != NERR_Success && status != ERROR_MORE_DATA) || !buffer.get()) break;
        const auto* info = reinterpret_cast<const USER_INFO_0*>(buffer.get());
        for (DWORD i = 0; i < read; ++i) {
            BYTE sid[SECURITY_MAX_SID_SIZE];
            DWORD sid_size = sizeof(sid);
            wchar_t domain[256];
            DWORD domain_len = 256;
            SID_NAME_USE use;
            if (!info[i].usri0_name) continue;
            if (!LookupAccountNameW(nullptr, info[i].usri0_name, sid, &sid_size, domain, &domain_len, &use)) continue;
            if (auto text = detail::sid_text(sid)) users.push_back({*text, platform::narrow(info[i].usri0_name)});
        }
    } while (status == ERROR_MORE_DATA);
    return users;
}

}  // namespace

struct ProcessBookkeeping {
    std::uint64_t create_time = 0;  // tells a reused PID from the process seen before
    std::uint64_t cpu_time = 0;     // kernel + user, 100 ns
    bool have_exe = false;          // the details already in the table's entry
    bool have_args = false;
    bool have_owner = false;
    bool access_denied = false;
    int detail_attempts = 0;
    int owner_list_attempts = 0;  // refreshes that looked for it in the session list
};

struct System::Native {
    std::vector<std::uint64_t> spi_buffer;  // 8-byte aligned for the entries
    std::unordered_map<Pid, ProcessBookkeeping> books;
    std::chrono::steady_clock::time_point last_process_refresh;
    bool refreshed_processes = false;

    std::vector<ProcessorTimes> cpu_times;
    std::vector<ProcessorTimes> cpu_scratch;
    bool have_cpu_times = false;
    std::string brand;
    bool brand_read = false;

    bool accounts_read = false;
    std::vector<User> accounts;  // local accounts
    AccountLookups owner_names{&detail::look_up_account_sid};

    std::wstring path_buffer;
};

void System::NativeDeleter::operator()(Native* native) const { delete native; }

System::System() : native_(new Native{}) {}
System::~System() = default;
System::System(System&&) noexcept = default;
System& System::operator=(System&&) noexcept = default;

void System::refresh_memory() {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof(status);
    if (!GlobalMemoryStatusEx(&status)) return;
    total_memory_ = status.ullTotalPhys;
    available_memory_ = status.ullAvailPhys;
}

void System::refresh_cpu() {
    Native& n = *native_;
    if (!n.brand_read) {
        n.brand = cpu_brand();
        n.brand_read = true;
    }
    if (!read_processor_times(n.cpu_scratch)) return;
    const bool first = !n.have_cpu_times || n.cpu_scratch.size() != n.cpu_times.size();
    cpus_.resize(n.cpu_scratch.size());
    ProcessorTimes sum_prev, sum_now;
    for (std::size_t i = 0; i < n.cpu_scratch.size(); ++i) {
        cpus_[i].brand = n.brand;
        cpus_[i].usage = first ? 0.0f : figures::cpu_usage_between(n.cpu_times[i], n.cpu_scratch[i]);
        if (!first) sum_prev = sum_prev + n.cpu_times[i];
        sum_now = sum_now + n.cpu_scratch[i];
    }
    global_cpu_usage_ = first ? 0.0f : figures::cpu_usage_between(sum_prev, sum_now);
    std::swap(n.cpu_times, n.cpu_scratch);
    n.have_cpu_times = true;
}

namespace {

// Local accounts, then the owners seen, each id once.
std::vector<User> merged_users(const std::vector<User>& accounts, const std::vector<User>& owners) {
    std::vector<User> users;
    std::unordered_set<std::string> seen;
    for (const auto* list : {&accounts, &owners}) {
        for (const User& u : *list) {
            if (seen.insert(u.id).second) users.push_back(u);
        }
    }
    return users;
}

// Fills `buffer` with the process table. The table grows between the sizing call and the real
// one, so the buffer grows with room to spare until it holds the table. False when the system
// gives no table.
bool query_process_table(std::vector<std::uint64_t>& buffer) {
    const auto& e = nt::entries();
    if (!e.query_system_information) return false;
    if (buffer.empty()) buffer.resize(256 * 1024 / sizeof(std::uint64_t));
    NTSTATUS status = 0;
    for (int attempt = 0; attempt < 8; ++attempt) {
        ULONG needed = 0;
        const ULONG size = static_cast<ULONG>(buffer.size() * sizeof(std::uint64_t));
        status = e.query_system_information(nt::kSystemProcessInformation, buffer.data(), size, &needed);
        if (status != nt::kStatusInfoLengthMismatch && status != nt::kStatusBufferTooSmall) break;
        const std::size_t want = std::max<std::size_t>(needed, size) + 64 * 1024;
        buffer.resize((want + sizeof(std::uint64_t) - 1) / sizeof(std::uint64_t));
    }
    return status >= 0;
}

// Calls `visit` with each entry of a table that query_process_table filled.
template <class Visit>
void for_each_entry(const std::vector<std::uint64_t>& buffer, Visit&& visit) {
    const auto* base = reinterpret_cast<const std::uint8_t*>(buffer.data());
    const std::size_t limit = buffer.size() * sizeof(std::uint64_t);
    std::size_t offset = 0;
    while (offset + sizeof(nt::ProcessEntry) <= limit) {
        const auto& entry = *reinterpret_cast<const nt::ProcessEntry*>(base + offset);
        visit(entry);
        if (entry.NextEntryOffset == 0) break;
        offset += entry.NextEntryOffset;
    }
}

Pid pid_of(HANDLE id) { return static_cast<Pid>(reinterpret_cast<ULONG_PTR>(id)); }

std::string image_name(const nt::ProcessEntry& entry, Pid pid) {
    if (entry.ImageName.Buffer && entry.ImageName.Length) {
        return platform::narrow(std::wstring_view(entry.ImageName.Buffer, entry.ImageName.Length / sizeof(wchar_t)));
    }
    return pid == 0 ? "System Idle Process" : "";
}

// The figures of an entry that change at every refresh.
void update_figures(Process& p, const nt::ProcessEntry& entry, Pid pid) {
    const Pid parent = pid_of(entry.InheritedFromUniqueProcessId);
    p.parent = parent != 0 && parent != pid ? std::optional<Pid>(parent) : std::nullopt;
    p.memory = entry.WorkingSetSize;
    p.virtual_memory = entry.PagefileUsage;
    p.total_read_bytes = ticks(entry.ReadTransferCount);
    p.total_written_bytes = ticks(entry.WriteTransferCount);
    p.creation_time = ticks(entry.CreateTime);
    p.start_time = figures::filetime_to_unix(p.creation_time);
}

// One pass over the process table: the new table, with each process's bookkeeping carried over
// from the previous pass, and the owners it saw for the first time.
class ProcessRefresh {
public:
    ProcessRefresh(System::Native& n, ProcessTable& previous, double elapsed, std::size_t cpu_count,
                   std::chrono::steady_clock::time_point now)
        : n_(n), previous_(previous), elapsed_(elapsed), cpu_count_(cpu_count), now_(now) {}

    void add(const nt::ProcessEntry& entry) {
        const Pid pid = pid_of(entry.UniqueProcessId);
        ProcessBookkeeping book;
        Process p;
        carry_over(entry, pid, book, p);
        update_figures(p, entry, pid);
        read_details(pid, book, p);
        if (std::optional<std::string> listed = sought_in_session_list(pid, book)) {
            p.user_id = std::move(listed);
            book.have_owner = true;
            note_owner(*p.user_id);
        }
        books[pid] = std::move(book);
        table[pid] = std::move(p);
    }

    ProcessTable table;
    std::unordered_map<Pid, ProcessBookkeeping> books;
    bool owners_changed = false;

private:
    // The process as the previous pass left it when the entry is the same process (same PID
    // and create time), else a new one; either way with its CPU usage since then.
    void carry_over(const nt::ProcessEntry& entry, Pid pid, ProcessBookkeeping& book, Process& p) {
        const std::uint64_t create_time = ticks(entry.CreateTime);
        const std::uint64_t cpu_time = ticks(entry.KernelTime) + ticks(entry.UserTime);
        const auto old_book = n_.books.find(pid);
        if (old_book != n_.books.end() && old_book->second.create_time == create_time) {
            book = std::move(old_book->second);
            if (auto old = previous_.find(pid); old != previous_.end()) p = std::move(old->second);
            p.cpu_usage = figures::process_cpu_usage(book.cpu_time, cpu_time, elapsed_, cpu_count_);
        } else {
            book.create_time = create_time;
            p.cpu_usage = 0;
            p.name = image_name(entry, pid);
        }
        book.cpu_time = cpu_time;
    }

    // The owner the session list gives, looked for only while neither an earlier refresh nor
    // the token told it (a process of another account, which this one cannot open), for a few
    // refreshes. The owners of processes seen before are kept.
    std::optional<std::string> sought_in_session_list(Pid pid, ProcessBookkeeping& book) {
        if (book.have_owner || book.owner_list_attempts >= kDetailAttempts) return std::nullopt;
        ++book.owner_list_attempts;
        const std::unordered_map<Pid, std::string>& listed = session_list();
        const auto found = listed.find(pid);
        return found != listed.end() ? std::optional<std::string>(found->second) : std::nullopt;
    }

    // One WTSEnumerateProcessesW per refresh at most, and none when every owner is known: on
    // Windows it is a call to the Terminal Services, and Wine leaks memory with every call.
    const std::unordered_map<Pid, std::string>& session_list() {
        if (!listed_owners_) listed_owners_ = detail::session_process_owners();
        return *listed_owners_;
    }

    // The details not read yet, for a few refreshes and never after the open was denied.
    void read_details(Pid pid, ProcessBookkeeping& book, Process& p) {
        const bool want_owner = !book.have_owner;
        const bool complete = book.have_exe && book.have_args && !want_owner;
        if (pid == 0 || complete || book.access_denied || book.detail_attempts >= kDetailAttempts) return;
        ++book.detail_attempts;
        detail::ProcessDetails d =
            detail::read_process_details(pid, {!book.have_exe, !book.have_args, want_owner}, n_.path_buffer);
        book.access_denied = d.access_denied;
        if (d.exe) {
            p.exe = std::move(d.exe);
            book.have_exe = true;
        }
        if (d.args) {
            p.args = std::move(*d.args);
            book.have_args = true;
        }
        if (d.owner_sid) {
            p.user_id = std::move(d.owner_sid);
            book.have_owner = true;
            note_owner(*p.user_id);
        }
    }

    void note_owner(const std::string& sid) {
        if (n_.owner_names.note(sid, now_)) owners_changed = true;
    }

    System::Native& n_;
    ProcessTable& previous_;
    const double elapsed_;
    const std::size_t cpu_count_;
    const std::chrono::steady_clock::time_point now_;
    // The session list names owners that a token would not show (other accounts' processes).
    std::optional<std::unordered_map<Pid, std::string>> listed_owners_;
};

}  // namespace

void System::refresh_users() {
    Native& n = *native_;
    n.accounts = local_accounts();
    n.accounts_read = true;
    users_ = merged_users(n.accounts, n.owner_names.names());
}

void System::refresh_processes() {
    Native& n = *native_;
    if (!query_process_table(n.spi_buffer)) return;  // keep the previous table

    const auto now = std::chrono::steady_clock::now();
    const double elapsed =
        n.refreshed_processes ? std::chrono::duration<double>(now - n.last_process_refresh).count() : 0.0;
    n.last_process_refresh = now;
    n.refreshed_processes = true;
    const std::size_t cpu_count = std::max<DWORD>(GetActiveProcessorCount(ALL_PROCESSOR_GROUPS), 1);
    if (!n.accounts_read) refresh_users();

    ProcessRefresh refresh(n, processes_, elapsed, cpu_count, now);
    for_each_entry(n.spi_buffer, [&](const nt::ProcessEntry& entry) { refresh.add(entry); });
    processes_ = std::move(refresh.table);
    n.books = std::move(refresh.books);
    // An owner shown as "SYSTEM" because its name could not be found gets it once it resolves.
    const bool retried_owner_resolved = n.owner_names.retry_one(now);
    if (refresh.owners_changed || retried_owner_resolved) users_ = merged_users(n.accounts, n.owner_names.names());
}

}  // namespace sysinfo
