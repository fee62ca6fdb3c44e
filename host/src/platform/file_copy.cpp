#include "platform/file_ops.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_status.hpp"
#include "platform/os_error.hpp"

namespace lumen::platform {

namespace {

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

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
  Fd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.get() < 0) return Error{last_os_error_text()};
  struct stat source_info {};
  if (::fstat(in.get(), &source_info) != 0) return Error{last_os_error_text()};
  if (S_ISDIR(source_info.st_mode)) return Error{os_error_text(EISDIR)};
  if (!S_ISREG(source_info.st_mode)) return Error{os_error_text(EINVAL)};

  // Opened without truncating, so copying a file onto itself can be noticed before its content is lost.
  Fd out(::open(dest.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, source_info.st_mode & 07777));
  if (out.get() < 0) return Error{last_os_error_text()};
  struct stat dest_info {};
  if (::fstat(out.get(), &dest_info) != 0) return Error{last_os_error_text()};
  if (dest_info.st_dev == source_info.st_dev && dest_info.st_ino == source_info.st_ino) return Unit{};
  if (S_ISREG(dest_info.st_mode) && ::ftruncate(out.get(), 0) != 0) return Error{last_os_error_text()};

  if (const int error_number = copy_content(in.get(), out.get()); error_number != 0) {
    return Error{os_error_text(error_number)};
  }
  if (::fchmod(out.get(), source_info.st_mode & 07777) != 0) return Error{last_os_error_text()};
  return Unit{};
}

}  // namespace lumen::platform
