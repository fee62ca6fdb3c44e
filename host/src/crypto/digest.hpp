#pragma once

#include <string>
#include <string_view>

namespace lumen::crypto {

// SHA-256 of the bytes as 64 lower-case hexadecimal digits.
std::string sha256_hex(std::string_view bytes);

// HMAC-SHA256 (RFC 2104) of `message` keyed with the bytes of `key`: the 32 raw bytes.
std::string hmac_sha256(std::string_view key, std::string_view message);

}  // namespace lumen::crypto
