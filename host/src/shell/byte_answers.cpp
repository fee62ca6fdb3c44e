#include "shell/byte_answers.hpp"

#include <sys/random.h>

#include <chrono>
#include <map>
#include <mutex>

namespace lumen::shell::byte_answers {

namespace {

// An answer the page never fetched (it was reloaded meanwhile) is dropped after this.
constexpr auto kKeepFor = std::chrono::minutes(2);

struct Waiting {
  Bytes bytes;
  std::chrono::steady_clock::time_point since;
};

std::mutex store_lock;
std::map<std::string, Waiting> store;

std::string new_token() {
  unsigned char bytes[16];
  std::size_t filled = 0;
  while (filled < sizeof bytes) {
    const ssize_t n = ::getrandom(bytes + filled, sizeof bytes - filled, 0);
    if (n > 0) filled += static_cast<std::size_t>(n);
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string token;
  for (unsigned char b : bytes) {
    token += kHex[b >> 4];
    token += kHex[b & 15];
  }
  return token;
}

}  // namespace

std::string put(Bytes bytes) {
  const auto now = std::chrono::steady_clock::now();
  std::string token = new_token();
  std::lock_guard<std::mutex> hold(store_lock);
  for (auto it = store.begin(); it != store.end();) {
    it = now - it->second.since > kKeepFor ? store.erase(it) : std::next(it);
  }
  store[token] = Waiting{std::move(bytes), now};
  return token;
}

Bytes take(const std::string& token) {
  std::lock_guard<std::mutex> hold(store_lock);
  auto found = store.find(token);
  if (found == store.end()) return nullptr;
  Bytes bytes = std::move(found->second.bytes);
  store.erase(found);
  return bytes;
}

}  // namespace lumen::shell::byte_answers
