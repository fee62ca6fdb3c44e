#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumen::platform {

struct LimitedRead {
  std::vector<std::uint8_t> bytes;
  std::optional<std::string> os_error;  // set when opening or reading failed
  bool too_large = false;               // the content grew past the limit while it was read
};

// The whole file, never holding more than `limit` bytes: a file that grows past
// it (or a device that never ends) stops the read instead of filling memory.
LimitedRead read_file_limited(const std::string& path, std::uint64_t limit);

}  // namespace lumen::platform
