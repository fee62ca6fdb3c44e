#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "dispatch/command_answer.hpp"
#include "dispatch/command_args.hpp"
#include "dispatch/result.hpp"
#include "net/http_client.hpp"

namespace lumen::commands {

struct APIProxyRequest {
  std::string url;
  std::string method;
  std::vector<std::pair<std::string, std::string>> headers;  // in the map's own (sorted) order
  std::optional<std::string> body;
};

// Reads the record from a JSON object or a four-element array [url, method, headers, body];
// the error is the reader's message naming the field.
Result<APIProxyRequest> read_api_proxy_request(const nlohmann::json& value);

// The method upper-cased as Unicode does it, when that is one of the five the proxy sends.
std::optional<std::string> proxy_method(const std::string& method);

// Answers {status, headers, body} in that key order.
Result<nlohmann::ordered_json> api_proxy(const APIProxyRequest& request, const net::HttpLimits& limits = {});

CommandAnswer api_proxy_command(const CommandArgs& args);

}  // namespace lumen::commands
