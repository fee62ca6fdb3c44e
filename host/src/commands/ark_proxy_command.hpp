#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "core/command_answer.hpp"
#include "core/command_args.hpp"
#include "core/result.hpp"
#include "net/http_client.hpp"

namespace lumen::commands {

// The ARK API's public base (scheme and host); requests go to <base>/api/v3/<endpoint>.
inline constexpr const char* kArkPublicBase = "https://ark.cn-beijing.volces.com";

struct ArkCall {
  std::string endpoint;
  std::string body;
  std::optional<std::string> api_key;
  std::optional<std::string> access_key;
  std::optional<std::string> secret_key;
  std::string method = "POST";  // "POST" or "GET" (status reads); a GET sends no body
};

// What the call depends on besides its arguments, so tests can fix each part.
struct ArkEnvironment {
  std::string base_url = kArkPublicBase;
  std::function<std::chrono::system_clock::time_point()> now = [] { return std::chrono::system_clock::now(); };
  std::function<void(const std::string&)> log;  // one "[VolcanoARK] " line, without its line break
  net::HttpLimits limits;
};

// The base of the running host: the public one; a test build may point it at local
// fake services through LUMEN_ARK_BASE_URL. Log lines go to standard error.
ArkEnvironment host_ark_environment();

// Sends one request to the ARK API with the bearer key (longer than 10 bytes) or a
// signed access-key pair; answers the response text. Never logs a credential.
Result<std::string> volcano_ark_proxy(const ArkCall& call, const ArkEnvironment& environment);

CommandAnswer volcano_ark_proxy_command(const CommandArgs& args);

}  // namespace lumen::commands
