#pragma once

#include <string>
#include <string_view>

namespace lumen::text {

// The bytes as UTF-8 text; each maximal invalid sequence becomes one U+FFFD.
std::string to_utf8_lossy(std::string_view bytes);

}  // namespace lumen::text
