// A pdh.dll for tests: the counter functions the back end calls, with the documented
// signatures and sizing protocol, serving instance arrays from a script file instead of the
// system's counters. Wine's own PDH has no GPU, NPU or disk counters at all.
//
// The script is the file named by the environment variable PELLORA_PDH_SCRIPT (UTF-8), read
// anew at every collection. A line "counter <English path>" starts a counter (only counters
// named in the script can be added), each following line "<instance><TAB><value>" is one
// instance ("inf", "-inf" and "nan" are values too; "{pid}" in an instance stands for the
// process that loaded this library), and a line "grows <n>" makes the counter's last n
// instances appear only after a size probe: the probe that passes no buffer counts them out,
// the call with the buffer finds them there.
#include <windows.h>
#include <pdh.h>
#include <pdhmsg.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace {

struct Instance {
    std::wstring name;
    double value;
};

struct ScriptedCounter {
    std::vector<Instance> instances;
    std::size_t grows = 0;
};

// Counter paths compare without regard to case, as PDH's do.
struct NoCase {
    bool operator()(const std::wstring& a, const std::wstring& b) const { return _wcsicmp(a.c_str(), b.c_str()) < 0; }
};
using Script = std::map<std::wstring, ScriptedCounter, NoCase>;

struct Query;

struct Counter {
    Query* query;
    std::wstring path;
};

struct Query {
    std::vector<std::unique_ptr<Counter>> counters;
    Script collected;  // the script as it stood at the last collection
    bool any_collection = false;
};

std::mutex g_lock;
std::set<Query*> g_queries;

std::wstring widen(const std::string& utf8) {
    if (utf8.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

std::wstring with_own_pid(std::wstring name) {
    const std::wstring token = L"{pid}";
    const std::wstring pid = std::to_wstring(GetCurrentProcessId());
    for (std::size_t at = name.find(token); at != std::wstring::npos; at = name.find(token, at + pid.size()))
        name.replace(at, token.size(), pid);
    return name;
}

// The script, or nothing when there is none to read.
bool read_script(Script& script) {
    wchar_t path[MAX_PATH * 2];
    const DWORD n = GetEnvironmentVariableW(L"PELLORA_PDH_SCRIPT", path, MAX_PATH * 2);
    if (n == 0 || n >= MAX_PATH * 2) return false;
    FILE* file = _wfopen(path, L"rb");
    if (!file) return false;
    std::string text;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, got);
    std::fclose(file);

    ScriptedCounter* current = nullptr;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("counter ", 0) == 0) {
            current = &script[widen(line.substr(8))];
        } else if (line.rfind("grows ", 0) == 0 && current) {
            current->grows = std::strtoul(line.c_str() + 6, nullptr, 10);
        } else if (const std::size_t tab = line.find('\t'); tab != std::string::npos && current) {
            current->instances.push_back({with_own_pid(widen(line.substr(0, tab))),
                                          std::strtod(line.c_str() + tab + 1, nullptr)});
        }
    }
    return true;
}

}  // namespace

extern "C" {

PDH_STATUS WINAPI PdhOpenQueryW(LPCWSTR data_source, DWORD_PTR, PDH_HQUERY* query) {
    if (!query) return PDH_INVALID_ARGUMENT;
    if (data_source) return PDH_INVALID_ARGUMENT;  // only the live system is served
    std::lock_guard lock(g_lock);
    auto* q = new Query;
    g_queries.insert(q);
    *query = q;
    return ERROR_SUCCESS;
}

PDH_STATUS WINAPI PdhAddEnglishCounterW(PDH_HQUERY query, LPCWSTR path, DWORD_PTR, PDH_HCOUNTER* counter) {
    std::lock_guard lock(g_lock);
    auto* q = static_cast<Query*>(query);
    if (!g_queries.count(q)) return PDH_INVALID_HANDLE;
    if (!path || !counter) return PDH_INVALID_ARGUMENT;
    Script script;
    if (!read_script(script) || !script.count(path)) return PDH_CSTATUS_NO_OBJECT;
    q->counters.push_back(std::make_unique<Counter>(Counter{q, path}));
    *counter = q->counters.back().get();
    return ERROR_SUCCESS;
}

PDH_STATUS WINAPI PdhCollectQueryData(PDH_HQUERY query) {
    std::lock_guard lock(g_lock);
    auto* q = static_cast<Query*>(query);
    if (!g_queries.count(q)) return PDH_INVALID_HANDLE;
    if (q->counters.empty()) return PDH_NO_DATA;
    Script script;
    if (!read_script(script)) return PDH_NO_DATA;
    q->collected = std::move(script);
    q->any_collection = true;
    return ERROR_SUCCESS;
}

PDH_STATUS WINAPI PdhGetFormattedCounterArrayW(PDH_HCOUNTER counter, DWORD format, LPDWORD buffer_size,
                                               LPDWORD item_count, PPDH_FMT_COUNTERVALUE_ITEM_W items) {
    std::lock_guard lock(g_lock);
    auto* c = static_cast<Counter*>(counter);
    bool known = false;
    for (Query* q : g_queries) {
        for (const auto& owned : q->counters) known = known || owned.get() == c;
    }
    if (!known) return PDH_INVALID_HANDLE;
    if (!buffer_size || !item_count || !(format & PDH_FMT_DOUBLE)) return PDH_INVALID_ARGUMENT;
    if (!c->query->any_collection) return PDH_INVALID_DATA;

    const auto found = c->query->collected.find(c->path);
    std::vector<Instance> instances;
    if (found != c->query->collected.end()) {
        instances = found->second.instances;
        // A size probe runs before the late instances appear.
        if (!items || *buffer_size == 0)
            instances.resize(instances.size() - std::min(found->second.grows, instances.size()));
    }
    DWORD needed = static_cast<DWORD>(instances.size() * sizeof(PDH_FMT_COUNTERVALUE_ITEM_W));
    for (const Instance& i : instances) needed += static_cast<DWORD>((i.name.size() + 1) * sizeof(wchar_t));

    if (!items || *buffer_size < needed) {
        *buffer_size = needed;
        *item_count = static_cast<DWORD>(instances.size());
        return needed == 0 ? ERROR_SUCCESS : PDH_MORE_DATA;
    }
    // The items first, then the names they point to, all inside the caller's buffer.
    auto* names = reinterpret_cast<wchar_t*>(items + instances.size());
    for (std::size_t n = 0; n < instances.size(); ++n) {
        items[n].szName = names;
        std::wmemcpy(names, instances[n].name.c_str(), instances[n].name.size() + 1);
        names += instances[n].name.size() + 1;
        items[n].FmtValue.CStatus = PDH_CSTATUS_VALID_DATA;
        items[n].FmtValue.doubleValue = instances[n].value;
    }
    *buffer_size = needed;
    *item_count = static_cast<DWORD>(instances.size());
    return ERROR_SUCCESS;
}

PDH_STATUS WINAPI PdhCloseQuery(PDH_HQUERY query) {
    std::lock_guard lock(g_lock);
    auto* q = static_cast<Query*>(query);
    if (!g_queries.erase(q)) return PDH_INVALID_HANDLE;
    delete q;
    return ERROR_SUCCESS;
}

}  // extern "C"
