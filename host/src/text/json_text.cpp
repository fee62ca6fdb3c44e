#include "text/json_text.hpp"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace lumen::text {

namespace {

struct LineColumn {
  std::size_t line = 1;
  std::size_t column = 0;
};

// Line and column of the byte at `position` (1-based), counted the way editors do.
LineColumn locate(std::string_view text, std::size_t position) {
  LineColumn at;
  const std::size_t end = std::min(position, text.size());
  for (std::size_t i = 0; i < end; ++i) {
    if (text[i] == '\n') {
      ++at.line;
      at.column = 0;
    } else {
      ++at.column;
    }
  }
  return at;
}

std::string describe_parse_failure(const std::string& reader_message, bool at_end) {
  if (at_end) return "EOF while parsing a value";
  if (reader_message.find("expected end of input") != std::string::npos) return "trailing characters";
  if (reader_message.find("expected ':'") != std::string::npos) return "expected `:`";
  if (reader_message.find("expected '}'") != std::string::npos) return "expected `,` or `}`";
  if (reader_message.find("expected ']'") != std::string::npos) return "expected `,` or `]`";
  if (reader_message.find("string literal") != std::string::npos ||
      reader_message.find("object key") != std::string::npos)
    return "key must be a string";
  if (reader_message.find("invalid string") != std::string::npos) return "invalid string";
  return "expected value";
}

constexpr const char* kTooDeep = "recursion limit exceeded";

// The offset of the bracket that opens one level too many, ignoring brackets in strings.
std::optional<std::size_t> first_too_deep(std::string_view text) {
  std::size_t depth = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        in_string = false;
      }
      continue;
    }
    if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth) return i;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return std::nullopt;
}

}  // namespace

bool nests_too_deep(const nlohmann::json& value) {
  std::vector<std::pair<const nlohmann::json*, std::size_t>> pending{{&value, 1}};
  while (!pending.empty()) {
    const auto [node, depth] = pending.back();
    pending.pop_back();
    if (!node->is_structured()) continue;
    if (depth > kMaxJsonDepth) return true;
    for (const auto& child : *node) pending.emplace_back(&child, depth + 1);
  }
  return false;
}

Result<nlohmann::json> parse_json_text(std::string_view text) {
  if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
      static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF) {
    return Error{"expected value at line 1 column 1"};
  }
  if (auto at = first_too_deep(text)) {
    const LineColumn where = locate(text, *at + 1);
    return Error{std::string(kTooDeep) + " at line " + std::to_string(where.line) + " column " +
                 std::to_string(where.column)};
  }
  try {
    return nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::parse_error& failure) {
    const bool at_end = failure.byte >= text.size() + 1 ||
                        text.find_first_not_of(" \t\r\n", failure.byte > 0 ? failure.byte - 1 : 0) ==
                            std::string_view::npos;
    const LineColumn at = locate(text, failure.byte);
    return Error{describe_parse_failure(failure.what(), at_end) + " at line " + std::to_string(at.line) +
                 " column " + std::to_string(at.column)};
  }
}

Result<std::string> pretty_json_text(const nlohmann::json& value) {
  if (nests_too_deep(value)) return Error{kTooDeep};
  return value.dump(2);
}

}  // namespace lumen::text
