#pragma once
// The program's one 8-bit colour type, for the layers that keep colours (the PerfMon counters)
// and the ones that draw them (the themes and widgets).
#include <cstdint>

namespace platform {

struct Rgba8 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;
    friend bool operator==(const Rgba8&, const Rgba8&) = default;
};

}  // namespace platform
