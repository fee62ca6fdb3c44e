#pragma once

#include <string>
#include <string_view>

#include "core/result.hpp"

namespace lumen::crypto {

// Standard base64 (RFC 4648 section 4) with "=" padding.
std::string base64_encode(std::string_view bytes);

// Strict decoding of standard padded base64: the length is a multiple of 4, only the
// standard alphabet, "=" only as the final one or two symbols, no white space, and the
// unused low bits of the last symbol are zero. The error names the fault.
Result<std::string> base64_decode_strict(std::string_view text);

}  // namespace lumen::crypto
