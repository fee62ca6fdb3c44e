#include "platform/random_bytes.hpp"

#include <sys/random.h>

#include <cerrno>

#include "crypto/hex.hpp"

namespace lumen::platform {

bool fill_random(void* data, std::size_t size) {
  auto* bytes = static_cast<unsigned char*>(data);
  std::size_t filled = 0;
  while (filled < size) {
    const ssize_t n = ::getrandom(bytes + filled, size - filled, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    filled += static_cast<std::size_t>(n);
  }
  return true;
}

std::string random_hex_token(std::size_t byte_count) {
  std::string bytes(byte_count, '\0');
  while (!fill_random(bytes.data(), bytes.size())) {
  }
  return crypto::hex_encode(bytes);
}

}  // namespace lumen::platform
