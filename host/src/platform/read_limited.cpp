#include "platform/read_limited.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/open_file.hpp"
#include "platform/os_error.hpp"

namespace lumen::platform {

namespace {

// Large buffers are backed by huge pages where the system allows it: filling
// 100 MiB page by page costs far more than reading the file itself.
void prefer_huge_pages(void* start, std::size_t length) {
  constexpr std::size_t kHugePage = 2 * 1024 * 1024;
  if (length < 2 * kHugePage) return;
  const auto first = (reinterpret_cast<std::uintptr_t>(start) + kHugePage - 1) & ~(kHugePage - 1);
  const auto last = (reinterpret_cast<std::uintptr_t>(start) + length) & ~(kHugePage - 1);
  if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

}  // namespace

LimitedRead read_file_limited(const std::string& path, std::uint64_t limit) {
  LimitedRead result;
  auto opened = open_for_reading(path);
  if (!opened) {
    result.os_error = opened.error();
    return result;
  }
  const int fd = opened.value().fd.get();
  const FileStatus& info = opened.value().status;
  const std::uint64_t expected = info.is_regular ? info.size : 0;
  // One byte of room beyond the limit shows whether the file is longer.
  std::vector<std::uint8_t>& bytes = result.bytes;
  const auto initial = static_cast<std::size_t>(std::min<std::uint64_t>(expected, limit) + 1);
  bytes.reserve(initial);
  prefer_huge_pages(bytes.data(), initial);
  bytes.resize(initial);
  std::size_t filled = 0;
  for (;;) {
    if (filled == bytes.size()) {
      if (filled > limit) break;
      bytes.resize(std::min<std::size_t>(static_cast<std::size_t>(limit) + 1, bytes.size() * 2 + 65536));
    }
    const ssize_t n = ::read(fd, bytes.data() + filled, bytes.size() - filled);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      result.os_error = last_os_error_text();
      bytes.clear();
      return result;
    }
    filled += static_cast<std::size_t>(n);
  }
  if (filled > limit) {
    result.too_large = true;
    bytes.clear();
    return result;
  }
  bytes.resize(filled);
  return result;
}

}  // namespace lumen::platform
