#include "window_icon.hpp"

#include <array>
#include <algorithm>
#include <cmath>

namespace lumen {

namespace {

// A cyan-to-violet disc on transparency, drawn once.
std::array<std::uint8_t, 32 * 32 * 4> draw_icon() {
  std::array<std::uint8_t, 32 * 32 * 4> pixels{};
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const double dx = x + 0.5 - 16.0;
      const double dy = y + 0.5 - 16.0;
      const double distance = std::sqrt(dx * dx + dy * dy);
      const double coverage = std::clamp(15.0 - distance, 0.0, 1.0);
      const double t = (x + y) / 62.0;
      std::uint8_t* p = &pixels[(y * 32 + x) * 4];
      p[0] = static_cast<std::uint8_t>(0x00 + t * (0x8B - 0x00));
      p[1] = static_cast<std::uint8_t>(0xE5 + t * (0x5C - 0xE5));
      p[2] = static_cast<std::uint8_t>(0xFF + t * (0xF6 - 0xFF));
      p[3] = static_cast<std::uint8_t>(coverage * 255.0);
    }
  }
  return pixels;
}

}  // namespace

std::span<const std::uint8_t> default_window_icon_rgba() {
  static const auto icon = draw_icon();
  return icon;
}

}  // namespace lumen
