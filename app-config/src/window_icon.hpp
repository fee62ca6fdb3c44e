#pragma once

#include <cstdint>
#include <span>

namespace lumen {

// The default window icon: 32 x 32 pixels, RGBA, 4,096 bytes.
std::span<const std::uint8_t> default_window_icon_rgba();

}  // namespace lumen
