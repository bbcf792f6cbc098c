// The GPU probe against the real DXGI: where no display-adapter factory exists (Wine without
// a display) it names the standard adapter; otherwise a real adapter, never the render driver.
#include "sys_backend/probes.h"

#include <windows.h>
#include <dxgi.h>

#include <gtest/gtest.h>

#include "platform/win/handles.h"

using sys_backend::PrimaryGpu;
using sys_backend::primary_gpu;

namespace {

TEST(PrimaryGpuProbe, NamesAnAdapterOrDegrades) {
    const PrimaryGpu gpu = primary_gpu();
    platform::ComPtr<IDXGIFactory1> factory;
    if (FAILED(CreateDXGIFactory1(IID_IDXGIFactory1, factory.put_void()))) {
        EXPECT_EQ(gpu.name, "Standard Display Adapter");
        EXPECT_EQ(gpu.vram_bytes, 0u);
        return;
    }
    EXPECT_FALSE(gpu.name.empty());
    EXPECT_EQ(gpu.name.find("Microsoft Basic Render"), std::string::npos);
}

}  // namespace
