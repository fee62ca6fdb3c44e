#include "platform/read_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/open_file.hpp"
#include "platform/os_error.hpp"

namespace lumen::platform {

Result<std::string> read_whole_file(const std::string& path) {
  auto opened = open_for_reading(path);
  if (!opened) return Error{opened.error()};
  const int fd = opened.value().fd.get();
  std::string content;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return Error{last_os_error_text()};
    }
    content.append(buffer, static_cast<std::size_t>(n));
  }
  return content;
}

bool path_exists(const std::string& path) {
  if (has_nul_byte(path)) return false;
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

}  // namespace lumen::platform
