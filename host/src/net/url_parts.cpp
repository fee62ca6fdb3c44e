#include "net/url_parts.hpp"

#include <curl/curl.h>

#include <memory>

namespace lumen::net {

namespace {

struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

std::string url_part(CURLU* url, CURLUPart part, unsigned int flags = 0) {
  char* value = nullptr;
  if (curl_url_get(url, part, &value, flags) != CURLUE_OK || value == nullptr) return {};
  std::string text(value);
  curl_free(value);
  return text;
}

}  // namespace

UrlParse parse_url(const std::string& text, bool any_scheme) {
  std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
  if (!url) return {std::nullopt, "out of memory"};
  const CURLUcode rc = curl_url_set(url.get(), CURLUPART_URL, text.c_str(), any_scheme ? CURLU_NON_SUPPORT_SCHEME : 0);
  if (rc != CURLUE_OK) return {std::nullopt, curl_url_strerror(rc)};
  UrlParts parts;
  parts.scheme = url_part(url.get(), CURLUPART_SCHEME);
  parts.host = url_part(url.get(), CURLUPART_HOST);
  parts.port = url_part(url.get(), CURLUPART_PORT);
  parts.default_port = url_part(url.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
  return {std::move(parts), {}};
}

}  // namespace lumen::net
