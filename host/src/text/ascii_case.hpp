#pragma once

#include <string>
#include <string_view>

namespace lumen::text {

// Lower-cases byte by byte, for case-insensitive protocol tokens (header names,
// URL schemes and hosts, charset labels); UTF-8 text wants to_lower_unicode.
std::string to_lower_ascii(std::string_view text);

}  // namespace lumen::text
