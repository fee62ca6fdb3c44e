#pragma once

#include <string>
#include <string_view>

namespace lumen::text {

// Full Unicode lower-casing of UTF-8 text, independent of the user's locale
// (one character may become several, a final capital sigma becomes ς).
std::string to_lower_unicode(std::string_view utf8);

}  // namespace lumen::text
