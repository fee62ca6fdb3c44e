#include "platform/file_ops.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_status.hpp"
#include "platform/open_file.hpp"
#include "platform/os_error.hpp"

namespace lumen::platform {

namespace {

// errno-style: 0 when all of `in` was written to `out`.
int copy_content(int in, int out) {
  bool kernel_copy = true;
  char buffer[1 << 16];
  for (;;) {
    if (kernel_copy) {
      const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, 1 << 30, 0);
      if (n == 0) return 0;
      if (n > 0) continue;
      if (errno == EINTR) continue;
      if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP || errno == EPERM) {
        kernel_copy = false;  // not offered here: copy through user space
        continue;
      }
      return errno;
    }
    const ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n == 0) return 0;
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    for (ssize_t written = 0; written < n;) {
      const ssize_t w = ::write(out, buffer + written, static_cast<std::size_t>(n - written));
      if (w < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      written += w;
    }
  }
}

}  // namespace

Result<Unit> copy_file_contents(const std::string& source, const std::string& dest) {
  if (has_nul_byte(source) || has_nul_byte(dest)) return Error{os_error_text(EINVAL)};
  auto in = open_for_reading(source);
  if (!in) return Error{in.error()};
  const FileStatus& source_info = in.value().status;
  if (source_info.is_directory) return Error{os_error_text(EISDIR)};

  // Opened without truncating, so copying a file onto itself can be noticed before its content is lost.
  auto out = open_for_writing(dest, source_info.mode);
  if (!out) return Error{out.error()};
  const FileStatus& dest_info = out.value().status;
  if (dest_info.device == source_info.device && dest_info.inode == source_info.inode) return Unit{};
  const int out_fd = out.value().fd.get();
  if (::ftruncate(out_fd, 0) != 0) return Error{last_os_error_text()};

  if (const int error_number = copy_content(in.value().fd.get(), out_fd); error_number != 0) {
    return Error{os_error_text(error_number)};
  }
  if (::fchmod(out_fd, source_info.mode) != 0) return Error{last_os_error_text()};
  return Unit{};
}

}  // namespace lumen::platform
