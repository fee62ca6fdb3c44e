#pragma once

#include <optional>
#include <string>

namespace lumen::net {

// The parts of an absolute URL the host needs, as libcurl's URL parser reads them.
struct UrlParts {
  std::string scheme;
  std::string host;
  std::string port;          // as written; empty when the URL names none
  std::string default_port;  // as written, else the scheme's default
};

// `any_scheme` also accepts schemes libcurl cannot fetch. On failure, the parser's reason.
struct UrlParse {
  std::optional<UrlParts> parts;
  std::string failure;
};

UrlParse parse_url(const std::string& text, bool any_scheme = false);

}  // namespace lumen::net
