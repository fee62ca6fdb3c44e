#include "crypto/ark_signature.hpp"

#include <ctime>

#include "crypto/digest.hpp"

namespace lumen::crypto {

std::string ark_x_date(std::chrono::system_clock::time_point when) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  std::tm utc{};
  ::gmtime_r(&seconds, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

std::string_view trim_endpoint(std::string_view endpoint) {
  while (endpoint.starts_with('/')) endpoint.remove_prefix(1);
  return endpoint;
}

std::string ark_signing_path(std::string_view endpoint) { return "/api/v3/" + std::string(trim_endpoint(endpoint)); }

std::string ark_string_to_sign(std::string_view method, std::string_view signing_path, std::string_view x_date,
                               std::string_view body_hash) {
  std::string text;
  text.reserve(method.size() + signing_path.size() + x_date.size() + body_hash.size() + 3);
  text.append(method).append("\n").append(signing_path).append("\n").append(x_date).append("\n").append(body_hash);
  return text;
}

std::string ark_signature(std::string_view secret_key, std::string_view string_to_sign) {
  return hmac_sha256_base64(secret_key, string_to_sign);
}

std::string ark_authorization(std::string_view access_key, std::string_view signature) {
  return "HMAC-SHA256 Access=" + std::string(access_key) +
         ", SignedHeaders=content-type;host;x-date, Signature=" + std::string(signature);
}

}  // namespace lumen::crypto
