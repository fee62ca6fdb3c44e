#pragma once

#include <optional>
#include <string>

#include "net/http_client.hpp"

namespace lumen::net {

struct DownloadFailure {
  enum class Kind { Request, Status, Body, Create, Write };
  Kind kind;
  std::string detail;  // the cause; for Status the "404 Not Found" text
};

// GETs `url` and streams a 2xx body into a temporary file beside `target`, renamed onto
// `target` when complete. Another status writes nothing.
std::optional<DownloadFailure> download_to_file(const std::string& url, const std::string& target,
                                                const HttpLimits& limits = {});

}  // namespace lumen::net
