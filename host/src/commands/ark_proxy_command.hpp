#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "commands/ark_key_cache.hpp"
#include "core/command_answer.hpp"
#include "core/command_args.hpp"
#include "core/result.hpp"
#include "net/http_client.hpp"

namespace lumen::commands {

// The public bases (scheme and host). Model calls go to <ARK base>/api/v3/<endpoint>;
// the ARK management API issues short-lived keys for an access-key pair; Jimeng's
// visual API takes requests signed with the pair.
inline constexpr const char* kArkPublicBase = "https://ark.cn-beijing.volces.com";
inline constexpr const char* kVolcOpenApiBase = "https://open.volcengineapi.com";
inline constexpr const char* kVolcVisualBase = "https://visual.volcengineapi.com";

struct ArkCall {
  std::string endpoint;
  std::string body;
  std::optional<std::string> api_key;
  std::optional<std::string> access_key;
  std::optional<std::string> secret_key;
  std::string method = "POST";  // "POST" or "GET" (status reads); a GET sends no body
  // The endpoint the pair's short-lived key is issued for; else the body's "model".
  std::optional<std::string> model;
  // "ark" (the model API) or "visual" (Jimeng: <visual base>/<endpoint>, signed per request).
  std::string service = "ark";
};

// What the call depends on besides its arguments, so tests can fix each part.
struct ArkEnvironment {
  std::string base_url = kArkPublicBase;
  std::string openapi_base_url = kVolcOpenApiBase;
  std::string visual_base_url = kVolcVisualBase;
  std::function<std::chrono::system_clock::time_point()> now = [] { return std::chrono::system_clock::now(); };
  std::function<void(const std::string&)> log;  // one "[VolcanoARK] " line, without its line break
  net::HttpLimits limits;
  ArkKeyCache* keys = nullptr;  // where short-lived keys are kept; the running host has one
};

// The bases of the running host: the public ones; a test build may point them at the
// local fake services (LUMEN_ARK_BASE_URL, LUMEN_VOLC_OPENAPI_BASE_URL,
// LUMEN_VOLC_VISUAL_BASE_URL). Log lines go to standard error.
ArkEnvironment host_ark_environment();

// Sends one request to the ARK model API with the bearer key (longer than 10 bytes),
// or with a short-lived key issued for the access-key pair; or, for "visual", one
// request signed with the pair. Answers the response text. Never logs a credential,
// never sends the secret.
Result<std::string> volcano_ark_proxy(const ArkCall& call, const ArkEnvironment& environment);

CommandAnswer volcano_ark_proxy_command(const CommandArgs& args);

}  // namespace lumen::commands
