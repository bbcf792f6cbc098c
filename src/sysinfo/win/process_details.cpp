/*
 * Reads the per-process details that stay fixed while a process lives (executable path, command
 * line and owner SID), and turns SIDs into text and account names. read_process_details opens the
 * process with the memory-read right where it can, else with only the limited query right. It asks
 * the system for the command line first, and reads the process's parameter block from its memory
 * only when that failed and the read right was granted. look_up_account_sid reports the buffer
 * sizes a name needs, so account_name_of can hand it to look_up_account. session_process_owners
 * builds a map of PIDs to owner SIDs from one session-wide list.
 */
#include "sysinfo/win/process_details.h"

#include <sddl.h>
#include <wtsapi32.h>

#include <vector>

#include "platform/command_line.h"
#include "platform/win/handles.h"
#include "platform/win/wide.h"
#include "sysinfo/win/nt_layouts.h"

namespace sysinfo::detail {

namespace {

template <class T>
bool read_remote(HANDLE process, ULONGLONG address, T& out) {
    SIZE_T got = 0;
    // Succeeds only when the whole object was copied: a partial read counts as a failure, so
    // callers never see a half-filled value.
    return ReadProcessMemory(process, reinterpret_cast<LPCVOID>(address), &out, sizeof(T), &got) && got == sizeof(T);
}

// A list that WTSEnumerateProcessesW allocated, handed back to it.
using WtsProcessList = platform::SystemBuffer<WTS_PROCESS_INFOW, WTSFreeMemory>;

}  // namespace

std::optional<std::wstring> command_line_from_query(HANDLE process) {
    const auto query = nt::entries().query_information_process;
    if (!query) return std::nullopt;
    // The first try offers 64 units, that is 512 bytes.
    std::vector<std::uint64_t> buffer(64);  // 8-byte aligned for the UNICODE_STRING at its start
    // Each length error resizes to the reported need, rounded up to whole 8-byte units: for
    // example, needed 1001 gives 126 units, or 1008 bytes. After three tries the function gives
    // up.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const ULONG size = static_cast<ULONG>(buffer.size() * sizeof(std::uint64_t));
        ULONG needed = 0;
        const NTSTATUS status = query(process, nt::kProcessCommandLineInformation, buffer.data(), size, &needed);
        if (status == nt::kStatusInfoLengthMismatch || status == nt::kStatusBufferTooSmall ||
            status == nt::kStatusBufferOverflow) {
            // A reported need no larger than the current buffer would resize to the same size and
            // loop without progress, so this case fails.
            if (needed <= size) return std::nullopt;
            buffer.resize((needed + sizeof(std::uint64_t) - 1) / sizeof(std::uint64_t));
            continue;
        }
        if (status < 0 || size < sizeof(UNICODE_STRING)) return std::nullopt;
        const auto& text = *reinterpret_cast<const UNICODE_STRING*>(buffer.data());
        // An empty command line is an empty string, kept apart from nullopt, which means it could
        // not be read.
        if (text.Length == 0) return std::wstring();
        // The text follows the header inside our buffer; anything else is not trusted.
        const auto* first = reinterpret_cast<const std::uint8_t*>(buffer.data());
        const auto* at = reinterpret_cast<const std::uint8_t*>(text.Buffer);
        // The text must start after the header and end within the bytes the query was given, or it
        // is not returned.
        if (at < first + sizeof(UNICODE_STRING) || at + text.Length > first + size) return std::nullopt;
        return std::wstring(text.Buffer, text.Length / sizeof(wchar_t));
    }
    return std::nullopt;
}

std::optional<std::wstring> command_line_from_peb(HANDLE process) {
    const auto query = nt::entries().query_information_process;
    if (!query) return std::nullopt;
    PROCESS_BASIC_INFORMATION basic{};
    // Any nonzero status fails here, including informational ones, unlike the sign test above.
    if (query(process, 0 /* ProcessBasicInformation */, &basic, sizeof(basic), nullptr) != 0) return std::nullopt;
    const auto peb = reinterpret_cast<ULONGLONG>(basic.PebBaseAddress);
    if (peb == 0) return std::nullopt;

    ULONGLONG params = 0;
    // A zero pointer means the parameter block is not in place yet, so there is nothing to read.
    if (!read_remote(process, peb + nt::kPebProcessParameters, params) || params == 0) return std::nullopt;
    ULONG flags = 0;
    nt::RemoteUnicodeString cmd{};
    if (!read_remote(process, params + nt::kParamsFlags, flags) ||
        !read_remote(process, params + nt::kParamsCommandLine, cmd)) {
        return std::nullopt;
    }
    if (cmd.Length == 0) return std::wstring();
    if (cmd.Buffer == 0) return std::nullopt;
    // Before the new process has run its start-up code, the pointers are offsets from the block.
    const ULONGLONG buffer = (flags & nt::kParamsNormalized) ? cmd.Buffer : params + cmd.Buffer;
    std::wstring text(cmd.Length / sizeof(wchar_t), L'\0');
    SIZE_T got = 0;
    if (!ReadProcessMemory(process, reinterpret_cast<LPCVOID>(buffer), text.data(), text.size() * sizeof(wchar_t),
                           &got)) {
        return std::nullopt;
    }
    // The read may copy fewer bytes than asked, and the string is cut to the whole characters that
    // arrived.
    text.resize(got / sizeof(wchar_t));
    return text;
}

namespace {

std::optional<std::string> read_owner(HANDLE process) {
    platform::UniqueHandle token;
    if (!OpenProcessToken(process, TOKEN_QUERY, token.put())) return std::nullopt;
    DWORD size = 0;
    // This call only learns the needed size; its failure is expected and is judged by whether size
    // stayed zero.
    GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
    if (size == 0) return std::nullopt;
    // Rounded up to 8-byte units so that the TOKEN_USER at the start is aligned.
    std::vector<std::uint64_t> buffer((size + sizeof(std::uint64_t) - 1) / sizeof(std::uint64_t));
    if (!GetTokenInformation(token.get(), TokenUser, buffer.data(), size, &size)) return std::nullopt;
    return sid_text(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid);
}

}  // namespace

std::optional<std::string> sid_text(PSID sid) {
    platform::LocalPtr<wchar_t> text;
    if (!ConvertSidToStringSidW(sid, text.put())) return std::nullopt;
    return platform::narrow(text.get());
}

LookupAnswer look_up_account_sid(const std::string& sid_string, NameBuffers buffers) {
    platform::LocalPtr<void> sid;
    if (!ConvertStringSidToSidW(platform::widen(sid_string).c_str(), reinterpret_cast<PSID*>(sid.put()))) {
        return {std::nullopt, LookupFailure::kNoAccount, {}};
    }
    std::wstring name(buffers.name, L'\0');
    std::wstring domain(buffers.domain, L'\0');
    DWORD name_len = buffers.name;
    DWORD domain_len = buffers.domain;
    SID_NAME_USE use;
    if (LookupAccountSidW(nullptr, sid.get(), name.data(), &name_len, domain.data(), &domain_len, &use)) {
        // A zero length, or one that fills the whole buffer, gives the default answer and not a
        // name.
        if (name_len == 0 || name_len >= buffers.name) return {};
        return {platform::narrow(std::wstring_view(name.data(), name_len)), LookupFailure::kOther, {}};
    }
    // When a buffer was too small, the lengths are the sizes it takes: Windows counts the
    // terminator in them, Wine 8 does not, so one unit more fits on both.
    switch (GetLastError()) {
    case ERROR_NONE_MAPPED: return {std::nullopt, LookupFailure::kNoAccount, {}};
    case ERROR_INSUFFICIENT_BUFFER:
        // For example, a reported name length of 10 asks the next try for 11 units.
        return {std::nullopt, LookupFailure::kBufferTooSmall, {name_len + 1, domain_len + 1}};
    default: return {};
    }
}

std::optional<std::string> account_name_of(const std::string& sid) {
    return look_up_account(&look_up_account_sid, sid).name;
}

std::unordered_map<std::uint32_t, std::string> session_process_owners() {
    std::unordered_map<std::uint32_t, std::string> owners;
    WtsProcessList list;
    DWORD count = 0;
    // A failed call or a null list yields an empty map rather than an error.
    if (!WTSEnumerateProcessesW(WTS_CURRENT_SERVER_HANDLE, 0, 1, list.put(), &count) || !list) return owners;
    owners.reserve(count);
    for (DWORD i = 0; i < count; ++i) {
        const WTS_PROCESS_INFOW& entry = list.get()[i];
        if (!entry.pUserSid) continue;
        // A PID that appears twice keeps its last SID, and entries whose SID cannot be written out
        // are skipped.
        if (auto text = sid_text(entry.pUserSid)) owners.insert_or_assign(entry.ProcessId, std::move(*text));
    }
    return owners;
}

ProcessDetails read_process_details(std::uint32_t pid, DetailsWanted wanted, std::wstring& path_buffer) {
    ProcessDetails got;
    platform::UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_VM_READ, FALSE, pid));
    // Records whether the memory-read right was granted, before the fallback below replaces the
    // handle.
    const bool can_read_memory = static_cast<bool>(process);
    if (!process) process.reset(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
    if (!process) {
        // Only a denied fallback open marks the process as unreadable. Other failures leave the
        // flag false, so a later refresh may try again.
        got.access_denied = GetLastError() == ERROR_ACCESS_DENIED;
        return got;
    }

    if (wanted.exe) {
        // Room for 32768 wide characters. On success, size becomes the length written, which
        // bounds the copy.
        path_buffer.resize(32768);
        DWORD size = static_cast<DWORD>(path_buffer.size());
        if (QueryFullProcessImageNameW(process.get(), 0, path_buffer.data(), &size)) {
            got.exe = platform::narrow(std::wstring_view(path_buffer.data(), size));
        }
    }
    if (wanted.args) {
        std::optional<std::wstring> line = command_line_from_query(process.get());
        // The memory fallback needs the read right, so it is skipped for processes opened with the
        // limited right alone.
        if (!line && can_read_memory) line = command_line_from_peb(process.get());
        if (line) got.args = platform::split_command_line(platform::narrow(*line));
    }
    if (wanted.owner) got.owner_sid = read_owner(process.get());
    return got;
}

}  // namespace sysinfo::detail
