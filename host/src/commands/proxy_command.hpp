#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/command_answer.hpp"
#include "core/command_args.hpp"
#include "core/result.hpp"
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

struct APIProxyResponse {
  std::uint16_t status = 0;
  std::map<std::string, std::string> headers;  // lower-case names
  std::string body;
};

Result<APIProxyResponse> api_proxy(const APIProxyRequest& request, const net::HttpLimits& limits = {});

// The answer as JSON text with its keys in the declared order: status, headers, body.
std::string api_proxy_answer_text(const APIProxyResponse& response);

CommandAnswer api_proxy_command(const CommandArgs& args);

}  // namespace lumen::commands
