#pragma once

#include <string>
#include <string_view>

namespace lumen::net {

// Appends `text` (valid UTF-8) as a JSON string literal. Response bodies can be many
// megabytes, so this copies unescaped runs whole instead of walking code points.
void append_json_string(std::string& out, std::string_view text);

std::string json_string(std::string_view text);

}  // namespace lumen::net
