#pragma once

#include <string>
#include <string_view>

namespace lumen::text {

// Full Unicode case mapping of UTF-8 text, independent of the user's locale
// (one character may become several: a final capital sigma becomes ς, ß becomes SS,
// the ligature ﬁ becomes FI).
std::string to_lower_unicode(std::string_view utf8);
std::string to_upper_unicode(std::string_view utf8);

}  // namespace lumen::text
