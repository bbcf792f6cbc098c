#pragma once
// The per-process facts that do not change while a process lives: executable, arguments and
// owner. Read once per process by the process refresh.
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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

// Reads the wanted details that can be read now. `path_buffer` is scratch space kept by the
// caller.
ProcessDetails read_process_details(std::uint32_t pid, DetailsWanted wanted, std::wstring& path_buffer);

// "S-1-5-18" and the like; nullopt when the SID cannot be written out.
std::optional<std::string> sid_text(PSID sid);

// The account name of a SID in string form, without its domain; nullopt when it has none.
std::optional<std::string> account_name_of(const std::string& sid);

}  // namespace sysinfo::detail
