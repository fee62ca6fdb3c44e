#include "text/json_text.hpp"

#include <algorithm>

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

}  // namespace

Result<nlohmann::json> parse_json_text(std::string_view text) {
  if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
      static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF) {
    return Error{"expected value at line 1 column 1"};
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

std::string pretty_json_text(const nlohmann::json& value) { return value.dump(2); }

}  // namespace lumen::text
