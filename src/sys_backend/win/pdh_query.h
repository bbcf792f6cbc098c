#pragma once
// The performance-counter query of the sampler: one PDH query with nine wildcard counters
// added by their English paths, so that the figures do not depend on the display language.
#include <windows.h>
#include <pdh.h>

#include <optional>
#include <string_view>

#include "platform/win/handles.h"
#include "sys_backend/counter_array.h"
#include "sys_backend/engine_load.h"

namespace sys_backend {

struct PdhQuery {
    bool open = false;
    platform::PdhQueryHandle query;  // meaningful only when `open`
    // Counter handles belong to the query and die with it. Absent: the path could not be added.
    std::optional<PDH_HCOUNTER> gpu_engine;  // \GPU Engine(*)\Utilization Percentage
    std::optional<PDH_HCOUNTER> gpu_memory;  // \GPU Adapter Memory(*)\Dedicated Usage
    std::optional<PDH_HCOUNTER> npu_engine;  // \NPU Engine(*)\Utilization Percentage
    std::optional<PDH_HCOUNTER> phys_read;   // \PhysicalDisk(*)\Disk Read Bytes/sec
    std::optional<PDH_HCOUNTER> phys_write;  // \PhysicalDisk(*)\Disk Write Bytes/sec
    std::optional<PDH_HCOUNTER> phys_time;   // \PhysicalDisk(*)\% Disk Time
    std::optional<PDH_HCOUNTER> log_read;    // \LogicalDisk(*)\Disk Read Bytes/sec
    std::optional<PDH_HCOUNTER> log_write;   // \LogicalDisk(*)\Disk Write Bytes/sec
    std::optional<PDH_HCOUNTER> log_time;    // \LogicalDisk(*)\% Disk Time
};

// Opens the query, adds the nine counters (those that cannot be added stay absent) and
// collects once. `open` is false, with no counters, when the query cannot be opened.
PdhQuery pdh_open_query();

// Closes an open query and leaves `q` closed with no counters.
void pdh_close_query(PdhQuery& q);

// One collection of an open query; nothing happens on a closed one. The status is ignored.
void pdh_collect(const PdhQuery& q);

// Adds a counter by its English path; nullopt when the path cannot be added.
std::optional<PDH_HCOUNTER> pdh_add_counter(PDH_HQUERY query, std::string_view english_path);

// The counter's instances and values as doubles; empty on any failure.
CounterArray pdh_counter_array(PDH_HCOUNTER counter);

// The reading of an optional counter of `q`: nullopt when the query is closed or the counter
// is absent, else its array (empty when it cannot be read).
std::optional<CounterArray> pdh_read(const PdhQuery& q, const std::optional<PDH_HCOUNTER>& counter);

// The engine aggregation of the query's current collection.
EngineLoad pdh_engine_load(const PdhQuery& q);

}  // namespace sys_backend
