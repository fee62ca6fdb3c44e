#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/result.hpp"

namespace lumen::text {

// Parses one JSON value (white space around it allowed, nothing after it).
// A byte-order mark is not white space. Errors read like
// "expected value at line 1 column 1".
Result<nlohmann::json> parse_json_text(std::string_view text);

// Two-space indent, keys in byte order, UTF-8 written as is, no final line break.
std::string pretty_json_text(const nlohmann::json& value);

}  // namespace lumen::text
