#include "text/ascii_case.hpp"

#include <cctype>

namespace lumen::text {

std::string to_lower_ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace lumen::text
