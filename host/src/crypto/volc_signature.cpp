#include "crypto/volc_signature.hpp"

#include <algorithm>
#include <ctime>
#include <utility>
#include <vector>

#include "crypto/digest.hpp"
#include "crypto/hex.hpp"

namespace lumen::crypto {

namespace {

constexpr std::string_view kAlgorithm = "HMAC-SHA256";

bool unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c == '.' || c == '~';
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "%XX" becomes its byte; a "%" not followed by two hex digits stays as it is.
std::string percent_decode(std::string_view text, bool plus_is_space) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 && hex_value(text[i + 2]) >= 0) {
      bytes += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
      i += 2;
    } else if (plus_is_space && text[i] == '+') {
      bytes += ' ';
    } else {
      bytes += text[i];
    }
  }
  return bytes;
}

std::string percent_encode(std::string_view bytes, bool keep_slash) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(bytes.size());
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (unreserved(byte) || (keep_slash && byte == '/')) {
      text += c;
    } else {
      text += '%';
      text += kHex[byte >> 4];
      text += kHex[byte & 0x0f];
    }
  }
  return text;
}

std::string canonical_path(std::string_view path) {
  if (path.empty()) return "/";
  return percent_encode(percent_decode(path, false), true);
}

}  // namespace

std::string volc_x_date(std::chrono::system_clock::time_point when) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  std::tm utc{};
  ::gmtime_r(&seconds, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

std::string volc_canonical_query(std::string_view query) {
  std::vector<std::pair<std::string, std::string>> pairs;
  while (!query.empty()) {
    const std::size_t end = query.find('&');
    const std::string_view item = query.substr(0, end);
    query = end == std::string_view::npos ? std::string_view() : query.substr(end + 1);
    if (item.empty()) continue;
    const std::size_t equals = item.find('=');
    const std::string_view name = item.substr(0, equals);
    const std::string_view value = equals == std::string_view::npos ? std::string_view() : item.substr(equals + 1);
    pairs.emplace_back(percent_encode(percent_decode(name, true), false), percent_encode(percent_decode(value, true), false));
  }
  std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string text;
  for (const auto& [name, value] : pairs) {
    if (!text.empty()) text += '&';
    text.append(name).append("=").append(value);
  }
  return text;
}

VolcSigned volc_sign(const VolcRequest& request, std::string_view access_key, std::string_view secret_key,
                     VolcScope scope) {
  VolcSigned out;
  out.content_sha256 = sha256_hex(request.body);

  // Signed headers in the order of their lower-case names.
  std::string canonical_headers;
  std::string signed_headers;
  auto add = [&](std::string_view name, std::string_view value) {
    canonical_headers.append(name).append(":").append(value).append("\n");
    if (!signed_headers.empty()) signed_headers += ';';
    signed_headers.append(name);
  };
  if (!request.content_type.empty()) add("content-type", request.content_type);
  add("host", request.host);
  if (request.sign_content_sha256) add("x-content-sha256", out.content_sha256);
  add("x-date", request.x_date);

  out.canonical_request.append(request.method).append("\n");
  out.canonical_request.append(canonical_path(request.path)).append("\n");
  out.canonical_request.append(volc_canonical_query(request.query)).append("\n");
  out.canonical_request.append(canonical_headers).append("\n");
  out.canonical_request.append(signed_headers).append("\n");
  out.canonical_request.append(out.content_sha256);

  const std::string_view date = request.x_date.substr(0, 8);
  std::string credential_scope;
  credential_scope.append(date).append("/").append(scope.region).append("/").append(scope.service).append("/request");

  out.string_to_sign.append(kAlgorithm).append("\n");
  out.string_to_sign.append(request.x_date).append("\n");
  out.string_to_sign.append(credential_scope).append("\n");
  out.string_to_sign.append(sha256_hex(out.canonical_request));

  const std::string k_date = hmac_sha256(secret_key, date);
  const std::string k_region = hmac_sha256(k_date, scope.region);
  const std::string k_service = hmac_sha256(k_region, scope.service);
  const std::string k_signing = hmac_sha256(k_service, "request");
  out.signature = hex_encode(hmac_sha256(k_signing, out.string_to_sign));

  out.authorization.append(kAlgorithm).append(" Credential=").append(access_key).append("/").append(credential_scope);
  out.authorization.append(", SignedHeaders=").append(signed_headers);
  out.authorization.append(", Signature=").append(out.signature);
  return out;
}

}  // namespace lumen::crypto
