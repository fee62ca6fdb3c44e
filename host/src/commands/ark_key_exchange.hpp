#pragma once

#include <chrono>
#include <string>

#include "commands/ark_key_cache.hpp"
#include "core/result.hpp"
#include "net/http_client.hpp"

namespace lumen::commands {

// What the exchange needs besides the pair: where the management API answers, the
// clock, the limits and the cache the keys live in.
struct ArkKeySource {
  std::string openapi_base;
  std::chrono::system_clock::time_point now;
  const net::HttpLimits* limits;
  ArkKeyCache* cache;
};

// How long a key is asked for: a day, renewed half an hour before it ends.
inline constexpr int kArkKeySeconds = 24 * 60 * 60;

// Names the pair in the cache without holding its secret in clear.
std::string ark_pair_id(const std::string& access_key, const std::string& secret_key);

// The short-lived API key that calls the endpoint, from the cache or from the ARK
// management API (GetApiKey, signed for cn-beijing / ark). The failure names the
// service's error code and message, never a credential.
Result<std::string> ark_key_for(const std::string& access_key, const std::string& secret_key,
                                const std::string& endpoint_id, const ArkKeySource& source);

}  // namespace lumen::commands
