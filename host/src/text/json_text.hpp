#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/result.hpp"

namespace lumen::text {

// Deepest nesting of arrays and objects accepted. Writing and copying a value
// recurse once per level, so a deeper one could overflow the stack.
inline constexpr std::size_t kMaxJsonDepth = 128;

// Parses one JSON value (white space around it allowed, nothing after it).
// A byte-order mark is not white space. Errors read like
// "expected value at line 1 column 1"; nesting deeper than kMaxJsonDepth is
// "recursion limit exceeded at line L column C", found before any value is built.
Result<nlohmann::json> parse_json_text(std::string_view text);

// True when arrays and objects nest deeper than kMaxJsonDepth (checked without recursion).
bool nests_too_deep(const nlohmann::json& value);

// Two-space indent, keys in byte order, UTF-8 written as is, no final line break.
// A value nested too deep is refused ("recursion limit exceeded").
Result<std::string> pretty_json_text(const nlohmann::json& value);

}  // namespace lumen::text
