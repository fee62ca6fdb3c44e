#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace lumen::crypto {

// The request time as the ARK API wants it: "%Y%m%dT%H%M%SZ" in UTC, as 20250301T081502Z.
std::string ark_x_date(std::chrono::system_clock::time_point when);

// The endpoint with every leading "/" removed.
std::string_view trim_endpoint(std::string_view endpoint);

// "/api/v3/" followed by the trimmed endpoint (a query stays in it).
std::string ark_signing_path(std::string_view endpoint);

// Method, signing path, X-Date and the body's SHA-256, joined by single line feeds.
std::string ark_string_to_sign(std::string_view method, std::string_view signing_path, std::string_view x_date,
                               std::string_view body_hash);

// HMAC-SHA256 of the string to sign keyed with the secret's UTF-8 bytes, in base64.
std::string ark_signature(std::string_view secret_key, std::string_view string_to_sign);

// The Authorization value of a signed request.
std::string ark_authorization(std::string_view access_key, std::string_view signature);

}  // namespace lumen::crypto
