#pragma once
// The window icon: a PNG held in the program, decoded to the RGBA pixels the window and the
// about box show.
#include <cstdint>
#include <optional>
#include <span>

#include "platform/gui_host.h"

namespace app {

// The PNG bytes compiled into the program.
std::span<const std::uint8_t> embedded_icon_png();

// Decodes a PNG (recognised from its content) to 8-bit straight RGBA; none when the bytes
// are not a PNG this decoder reads.
std::optional<platform::RgbaImage> try_decode_icon(std::span<const std::uint8_t> png);

// As try_decode_icon, but never without an image: a bad icon becomes one opaque green pixel
// so the window still gets an icon of its own.
platform::RgbaImage decode_icon(std::span<const std::uint8_t> png);

}  // namespace app
