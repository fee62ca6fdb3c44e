#pragma once

#include <chrono>
#include <string>

#include "crypto/volc_signature.hpp"
#include "net/http_client.hpp"

namespace lumen::commands {

// One request to a Volcengine API signed with an access-key pair. The secret only
// keys the signature: it is sent nowhere.
struct VolcSignedCall {
  std::string url;  // absolute; its host, path and query are what is signed
  std::string method;
  std::string content_type;  // sent and signed
  std::string body;
  std::string access_key;
  std::string secret_key;
  crypto::VolcScope scope;
  std::chrono::system_clock::time_point now;
};

// Sends it with Host, X-Date, X-Content-Sha256 and Authorization as the reference asks.
net::FetchOutcome send_volc_signed(const VolcSignedCall& call, const net::HttpLimits& limits);

}  // namespace lumen::commands
