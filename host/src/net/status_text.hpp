#pragma once

#include <string>
#include <string_view>

namespace lumen::net {

// The standard reason phrase of a status code, "<unknown status code>" when it has none.
std::string_view reason_phrase(long status);

// "404 Not Found": the number, a blank and its reason phrase.
std::string status_text(long status);

}  // namespace lumen::net
