#include "text/lossy_utf8.hpp"

#include <cstdint>

namespace lumen::text {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the valid sequence starting at i, or 0 with `consumed` set to the
// length of its longest valid prefix (at least 1) when it is invalid.
std::size_t valid_sequence_at(const std::uint8_t* s, std::size_t n, std::size_t i, std::size_t& consumed) {
  const std::uint8_t c = s[i];
  consumed = 1;
  if (c < 0x80) return 1;
  std::size_t length;
  std::uint8_t low = 0x80, high = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    length = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3;
    if (c == 0xE0) low = 0xA0;
    if (c == 0xED) high = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4;
    if (c == 0xF0) low = 0x90;
    if (c == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  for (std::size_t k = 1; k < length; ++k) {
    if (i + k >= n) return 0;
    const std::uint8_t b = s[i + k];
    const std::uint8_t lo = k == 1 ? low : 0x80;
    const std::uint8_t hi = k == 1 ? high : 0xBF;
    if (b < lo || b > hi) return 0;
    consumed = k + 1;
  }
  return length;
}

}  // namespace

std::string to_utf8_lossy(std::string_view bytes) {
  const auto* s = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const std::size_t n = bytes.size();
  std::string out;
  out.reserve(n);
  std::size_t i = 0;
  while (i < n) {
    std::size_t consumed = 0;
    const std::size_t length = valid_sequence_at(s, n, i, consumed);
    if (length > 0) {
      out.append(bytes.substr(i, length));
      i += length;
    } else {
      out.append(kReplacement);
      i += consumed;
    }
  }
  return out;
}

}  // namespace lumen::text
