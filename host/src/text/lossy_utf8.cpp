#include "text/lossy_utf8.hpp"

#include "text/utf8.hpp"

namespace lumen::text {

std::string to_utf8_lossy(std::string_view bytes) {
  static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::size_t malformed = 0;
    const std::size_t length = utf8_sequence_at(bytes, i, malformed);
    if (length > 0) {
      out.append(bytes.substr(i, length));
      i += length;
    } else {
      out.append(kReplacement);
      i += malformed;
    }
  }
  return out;
}

}  // namespace lumen::text
