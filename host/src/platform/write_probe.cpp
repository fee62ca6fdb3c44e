#include "platform/write_probe.hpp"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>

#include "platform/file_status.hpp"
#include "platform/os_error.hpp"
#include "platform/path_text.hpp"

namespace lumen::platform {

namespace {

std::string random_suffix() {
  std::uint64_t value = 0;
  if (::getrandom(&value, sizeof value, 0) != static_cast<ssize_t>(sizeof value)) {
    value = static_cast<std::uint64_t>(::getpid()) * 0x9E3779B97F4A7C15ULL ^ static_cast<std::uint64_t>(::time(nullptr));
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

bool tmpfile_unsupported(int error_number) {
  return error_number == EOPNOTSUPP || error_number == EISDIR || error_number == EINVAL || error_number == ENOENT;
}

}  // namespace

Result<Unit> probe_folder_write(const std::string& folder) {
  if (has_nul_byte(folder)) return Error{os_error_text(EINVAL)};
  // An unnamed file: nothing in the folder is touched at all.
  const int unnamed = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (unnamed >= 0) {
    ::close(unnamed);
    return Unit{};
  }
  if (!tmpfile_unsupported(errno)) return Error{last_os_error_text()};

  int error_number = EEXIST;
  for (int attempt = 0; attempt < 8 && error_number == EEXIST; ++attempt) {
    const std::string probe = join_path(folder, ".write_test_temp." + random_suffix());
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::unlink(probe.c_str());
      ::close(fd);
      return Unit{};
    }
    error_number = errno;
  }
  return Error{os_error_text(error_number)};
}

}  // namespace lumen::platform
