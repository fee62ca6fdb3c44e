#include "platform/atomic_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/os_error.hpp"

namespace lumen::platform {

std::string parent_folder(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return {};
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

namespace {

mode_t mode_for_new_file(const std::string& path) {
  struct stat existing {};
  if (::stat(path.c_str(), &existing) == 0) return existing.st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

std::optional<AtomicWriteFailure> write_file_atomically(const std::string& path, std::string_view content) {
  const std::string folder = parent_folder(path);
  std::string pattern = (folder.empty() ? std::string() : (folder == "/" ? folder : folder + "/")) +
                        ".lumen-write-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());
  if (fd < 0) return AtomicWriteFailure{AtomicWriteStage::Create, last_os_error_text()};
  const std::string temporary(name.data());

  auto fail = [&](int error_number) {
    ::close(fd);
    ::unlink(temporary.c_str());
    return AtomicWriteFailure{AtomicWriteStage::Write, os_error_text(error_number)};
  };

  if (::fchmod(fd, mode_for_new_file(path)) != 0) return fail(errno);
  std::size_t written = 0;
  while (written < content.size()) {
    const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(errno);
    }
    written += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) return fail(errno);
  if (::close(fd) != 0) {
    const int error_number = errno;
    ::unlink(temporary.c_str());
    return AtomicWriteFailure{AtomicWriteStage::Write, os_error_text(error_number)};
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    const int error_number = errno;
    ::unlink(temporary.c_str());
    return AtomicWriteFailure{AtomicWriteStage::Write, os_error_text(error_number)};
  }
  return std::nullopt;
}

}  // namespace lumen::platform
