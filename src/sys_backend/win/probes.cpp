// The accelerator probes' system calls: DXGI for the adapters, PowerShell for the NPU.
#include "sys_backend/probes.h"

#include <windows.h>
#include <dxgi.h>

#include "platform/win/child_process.h"
#include "platform/win/console_output.h"
#include "platform/win/handles.h"
#include "sys_backend/npu_parse.h"

namespace sys_backend {

PrimaryGpu primary_gpu() {
    platform::ComPtr<IDXGIFactory1> factory;
    // Fails with DXGI_ERROR_UNSUPPORTED where there is no display at all (a service session).
    if (FAILED(CreateDXGIFactory1(IID_IDXGIFactory1, factory.put_void()))) return {"Standard Display Adapter", 0};
    std::vector<GpuAdapterDesc> adapters;
    for (UINT i = 0;; ++i) {
        platform::ComPtr<IDXGIAdapter1> adapter;
        if (FAILED(factory->EnumAdapters1(i, adapter.put())) || !adapter) break;
        DXGI_ADAPTER_DESC1 desc{};
        if (FAILED(adapter->GetDesc1(&desc))) continue;
        const auto* units = reinterpret_cast<const char16_t*>(desc.Description);
        adapters.push_back({std::u16string(units, std::size(desc.Description)), desc.DedicatedVideoMemory});
    }
    return pick_primary_gpu(adapters);
}

SystemCommand npu_query_command() {
    return {"powershell", {"-NoProfile", "-Command", std::string(kNpuQueryScript)}, kSystemCommandTimeLimit};
}

NpuStatus detect_npu_with(const SystemCommand& command) {
    // Neither the exit code nor standard error says anything the output does not.
    const auto run = platform::run_child(command.program, command.args, command.time_limit);
    if (!run) return {};
    return parse_npu_output(platform::console_output_text(run->stdout_bytes));
}

NpuStatus detect_npu() { return detect_npu_with(npu_query_command()); }

}  // namespace sys_backend
