#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lumen::shell {

// Byte answers wait here until the page fetches them from the app origin:
// script message replies carry only JSON-like values, and a typed array would
// arrive as an object with one key per byte.
namespace byte_answers {

inline constexpr const char* kPathPrefix = "/__lumen_bytes__/";

using Bytes = std::shared_ptr<std::vector<std::uint8_t>>;

// Keeps the bytes under a new unguessable one-time token and answers it.
std::string put(Bytes bytes);

// The bytes under `token`, removed from the store; empty when unknown or taken.
Bytes take(const std::string& token);

}  // namespace byte_answers

}  // namespace lumen::shell
