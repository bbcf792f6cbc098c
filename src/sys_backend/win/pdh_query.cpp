#include "sys_backend/win/pdh_query.h"

#include <cwchar>
#include <string>
#include <vector>

#include "platform/win/wide.h"

namespace sys_backend {

PdhQuery pdh_open_query() {
    PdhQuery q;
    PDH_HQUERY handle = nullptr;
    if (PdhOpenQueryW(nullptr, 0, &handle) != ERROR_SUCCESS) return q;
    q.query.reset(handle);
    // English paths: localized counter names differ with the display language.
    q.gpu_engine = pdh_add_counter(handle, "\\GPU Engine(*)\\Utilization Percentage");
    q.gpu_memory = pdh_add_counter(handle, "\\GPU Adapter Memory(*)\\Dedicated Usage");
    q.npu_engine = pdh_add_counter(handle, "\\NPU Engine(*)\\Utilization Percentage");
    q.phys_read = pdh_add_counter(handle, "\\PhysicalDisk(*)\\Disk Read Bytes/sec");
    q.phys_write = pdh_add_counter(handle, "\\PhysicalDisk(*)\\Disk Write Bytes/sec");
    q.phys_time = pdh_add_counter(handle, "\\PhysicalDisk(*)\\% Disk Time");
    q.log_read = pdh_add_counter(handle, "\\LogicalDisk(*)\\Disk Read Bytes/sec");
    q.log_write = pdh_add_counter(handle, "\\LogicalDisk(*)\\Disk Write Bytes/sec");
    q.log_time = pdh_add_counter(handle, "\\LogicalDisk(*)\\% Disk Time");
    // Rate counters need a first collection before the next one can yield a value.
    PdhCollectQueryData(handle);
    q.open = true;
    return q;
}

void pdh_close_query(PdhQuery& q) {
    q = PdhQuery{};  // the handle's owner closes the query, and the counters with it
}

void pdh_collect(const PdhQuery& q) {
    if (q.open) PdhCollectQueryData(q.query.get());
}

std::optional<PDH_HCOUNTER> pdh_add_counter(PDH_HQUERY query, std::string_view english_path) {
    const std::wstring path = platform::widen(english_path);
    PDH_HCOUNTER counter = nullptr;
    if (PdhAddEnglishCounterW(query, path.c_str(), 0, &counter) != ERROR_SUCCESS) return std::nullopt;
    return counter;
}

CounterArray pdh_counter_array(PDH_HCOUNTER counter) {
    using Item = PDH_FMT_COUNTERVALUE_ITEM_W;
    DWORD size = 0;
    DWORD count = 0;
    // Only asks for the size; the status (PDH_MORE_DATA when there is anything) says nothing more.
    // Wine 8's pdh.dll ends the process here; it never gets this far, since none of our array
    // counters can be added there.
    PdhGetFormattedCounterArrayW(counter, PDH_FMT_DOUBLE, &size, &count, nullptr);
    if (size == 0 || count == 0) return {};

    // The names live in the same buffer after the items. Two spare items absorb instances
    // that appear between the two calls.
    std::vector<Item> buffer(size / sizeof(Item) + 2);
    DWORD buffer_size = static_cast<DWORD>(buffer.size() * sizeof(Item));
    DWORD returned = 0;
    if (PdhGetFormattedCounterArrayW(counter, PDH_FMT_DOUBLE, &buffer_size, &returned, buffer.data()) !=
        ERROR_SUCCESS) {
        return {};
    }

    const auto* begin = reinterpret_cast<const unsigned char*>(buffer.data());
    const auto* end = begin + buffer.size() * sizeof(Item);
    CounterArray out;
    const std::size_t n = std::min<std::size_t>(returned, buffer.size());
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Item& item = buffer[i];
        std::string name;
        if (const wchar_t* s = item.szName) {
            const auto* at = reinterpret_cast<const unsigned char*>(s);
            // A name inside the buffer is read no further than its end.
            const std::size_t len =
                at >= begin && at < end ? wcsnlen(s, static_cast<std::size_t>(end - at) / sizeof(wchar_t)) : wcslen(s);
            name = platform::narrow(std::wstring_view(s, len));
        }
        out.push_back(CounterItem{std::move(name), item.FmtValue.doubleValue});
    }
    return out;
}

std::optional<CounterArray> pdh_read(const PdhQuery& q, const std::optional<PDH_HCOUNTER>& counter) {
    if (!q.open || !counter) return std::nullopt;
    return pdh_counter_array(*counter);
}

EngineLoad pdh_engine_load(const PdhQuery& q) {
    return aggregate_engine_load(pdh_read(q, q.gpu_engine), pdh_read(q, q.npu_engine), pdh_read(q, q.gpu_memory));
}

}  // namespace sys_backend
