#pragma once

// Volcengine's request signature (HMAC-SHA256 over a canonical request, keyed by a
// key derived from the secret, date, region and service), as its signing reference
// gives it: "签名方法" https://www.volcengine.com/docs/6369/67269 and "签名过程Demo"
// https://www.volcengine.com/docs/6369/67270 (its worked example, X-Date 20240619T071306Z,
// is the first case of tests/vectors/volc-signature.json); read 2026-12-18.

#include <chrono>
#include <string>
#include <string_view>

namespace lumen::crypto {

struct VolcScope {
  std::string_view region;   // "cn-beijing", "cn-north-1"
  std::string_view service;  // "ark", "cv"
};

struct VolcRequest {
  std::string_view method;        // upper case, as sent
  std::string_view host;          // the Host header's value: host, and ":port" when the URL names one
  std::string_view path;          // as in the URL; empty reads as "/"
  std::string_view query;         // the URL's query without "?"; may be empty
  std::string_view content_type;  // signed when not empty
  std::string_view body;
  std::string_view x_date;        // "%Y%m%dT%H%M%SZ" in UTC
  // The body's hash also travels as the signed X-Content-Sha256 header, as the SDKs send
  // it; the reference's worked example signs only host and x-date.
  bool sign_content_sha256 = true;
};

struct VolcSigned {
  std::string content_sha256;  // the X-Content-Sha256 header's value
  std::string canonical_request;
  std::string string_to_sign;
  std::string signature;       // 64 lower-case hex digits
  std::string authorization;   // the Authorization header's value
};

// "%Y%m%dT%H%M%SZ" in UTC, as 20201230T081805Z.
std::string volc_x_date(std::chrono::system_clock::time_point when);

// The query as it is signed: names and values percent-decoded, then encoded with
// only A-Z a-z 0-9 - _ . ~ left bare (upper-case hex), sorted by name (a name's
// values keep their order), joined by "&".
std::string volc_canonical_query(std::string_view query);

// Signs the request with the secret; the secret appears in no field of the answer.
VolcSigned volc_sign(const VolcRequest& request, std::string_view access_key, std::string_view secret_key,
                     VolcScope scope);

}  // namespace lumen::crypto
