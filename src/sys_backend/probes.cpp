/*
 * Picks the primary display adapter from the DXGI adapter descriptions by dedicated memory.
 */
#include "sys_backend/probes.h"

#include <algorithm>

#include "platform/text.h"

namespace sys_backend {

PrimaryGpu pick_primary_gpu(const std::vector<GpuAdapterDesc>& adapters) {
    std::optional<PrimaryGpu> kept;
    for (const GpuAdapterDesc& adapter : adapters) {
        std::u16string_view units(adapter.description);
        // Cuts at the first NUL or at 128 units, whichever comes first; with no NUL, find gives
        // npos and the 128 limit holds.
        units = units.substr(0, std::min<std::size_t>(units.find(u'\0'), 128));
        std::string name = platform::trim_white_space(platform::utf16_to_utf8(units));
        // The software rasteriser that every machine has: never the machine's GPU.
        if (name.find("Microsoft Basic Render") != std::string::npos) continue;
        // The strict > keeps the earliest adapter among equals.
        if (!kept || adapter.dedicated_video_memory > kept->vram_bytes)
            kept = PrimaryGpu{std::move(name), adapter.dedicated_video_memory};
    }
    return kept ? std::move(*kept) : PrimaryGpu{"Microsoft Basic Display Adapter", 0};
}

}  // namespace sys_backend
