#pragma once

#include <string>
#include <string_view>

namespace lumen::crypto {

// The bytes as lower-case hexadecimal digits, two a byte.
std::string hex_encode(std::string_view bytes);

}  // namespace lumen::crypto
