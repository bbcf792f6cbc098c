#pragma once
// The per-process facts that do not change while a process lives: executable, arguments and
// owner. Read once per process by the process refresh.
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "sysinfo/account_lookups.h"

namespace sysinfo::detail {

struct ProcessDetails {
    std::optional<std::string> exe;
    std::optional<std::vector<std::string>> args;
    std::optional<std::string> owner_sid;
    bool access_denied = false;  // the process cannot be opened at all: retrying is pointless
};

struct DetailsWanted {
    bool exe = true;
    bool args = true;
    bool owner = true;
};

// Reads the wanted details that can be read now: the command line as the system hands it out
// (command_line_from_query), else from the process's memory (command_line_from_peb); the owner
// from the process's token. `path_buffer` is scratch space kept by the
// caller.
ProcessDetails read_process_details(std::uint32_t pid, DetailsWanted wanted, std::wstring& path_buffer);

// The command line through NtQueryInformationProcess(ProcessCommandLineInformation): Windows
// 8.1 and later, and only the limited query right, so it reaches elevated and protected
// processes too. None where the system does not offer it.
std::optional<std::wstring> command_line_from_query(HANDLE process);

// The command line read from the process's PEB (ProcessParameters->CommandLine); needs VM_READ.
std::optional<std::wstring> command_line_from_peb(HANDLE process);

// The owner SID (as text) of every process of the session list, by PID: one
// WTSEnumerateProcessesW call. Windows lists the processes of other sessions only to
// administrators; empty when there is no list at all.
std::unordered_map<std::uint32_t, std::string> session_process_owners();

// "S-1-5-18" and the like; nullopt when the SID cannot be written out.
std::optional<std::string> sid_text(PSID sid);

// The account name of a SID in string form, without its domain, read into buffers of the given
// sizes (a SidLookup); the failure's kind when there is none.
LookupAnswer look_up_account_sid(const std::string& sid, NameBuffers buffers);

// The same with buffers as large as the name takes; nullopt when it has none.
std::optional<std::string> account_name_of(const std::string& sid);

}  // namespace sysinfo::detail
