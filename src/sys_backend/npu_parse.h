#pragma once
// The NPU device query and the reading of what it prints.
#include <string_view>

#include "sys_backend/records.h"

namespace sys_backend {

// The PowerShell script: the first Plug and Play device of the compute-accelerator class, or
// whose name holds one of the NPU words while its class is none of the listed ones, printed as
// "name|manufacturer"; nothing when there is none.
inline constexpr std::string_view kNpuQueryScript =
    "\n"
    "$dev = Get-CimInstance Win32_PnPEntity -ErrorAction SilentlyContinue | Where-Object {\n"
    "    $_.PNPClass -eq 'ComputeAccelerator' -or (\n"
    "        $_.Name -match '\\b(NPU|IPU|Neural|AI Boost|Hexagon|XDNA|Movidius)\\b' -and\n"
    "        $_.PNPClass -notin @('HIDClass','AudioEndpoint','MEDIA','USB','Keyboard','Mouse')\n"
    "    )\n"
    "} | Select-Object -First 1 Name, Manufacturer\n"
    "if ($dev) { Write-Output ($dev.Name + '|' + $dev.Manufacturer) }\n";

// The query's standard output as UTF-8 (decoded by the caller from the console's code page;
// what is not UTF-8 all the same becomes U+FFFD): "name|vendor", or a name alone (vendor
// "Unknown"); NotDetected when the name is empty.
NpuStatus parse_npu_output(std::string_view stdout_bytes);

}  // namespace sys_backend
