#pragma once

#include <string>
#include <string_view>

namespace lumen::text {

// Lower-cases byte by byte, for case-insensitive protocol tokens (header names,
// URL schemes and hosts, charset labels); UTF-8 text wants to_lower_unicode.
std::string to_lower_ascii(std::string_view text);

// Compares protocol tokens (header names, labels) ignoring ASCII case only.
bool equals_ignoring_ascii_case(std::string_view a, std::string_view b);

}  // namespace lumen::text
