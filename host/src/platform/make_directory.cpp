#include "platform/make_directory.hpp"

#include <sys/stat.h>

#include <cerrno>

#include "platform/file_status.hpp"
#include "platform/os_error.hpp"
#include "platform/path_text.hpp"

namespace lumen::platform {

namespace {

bool is_directory(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// errno-style: 0 on success.
int make_with_parents(const std::string& path, int depth) {
  if (::mkdir(path.c_str(), 0777) == 0) return 0;
  int error_number = errno;
  if (error_number == ENOENT && depth < 4096) {
    const auto parent = parent_path(path);
    if (parent && !parent->empty() && *parent != path) {
      const int parent_error = make_with_parents(*parent, depth + 1);
      if (parent_error != 0) return parent_error;
      if (::mkdir(path.c_str(), 0777) == 0) return 0;
      error_number = errno;
    }
  }
  // Someone else (or an earlier call) made it: that is what was asked.
  if (is_directory(path)) return 0;
  return error_number;
}

}  // namespace

Result<Unit> make_directory(const std::string& path, bool with_parents) {
  if (has_nul_byte(path)) return Error{os_error_text(EINVAL)};
  if (!with_parents) {
    if (::mkdir(path.c_str(), 0777) != 0) return Error{last_os_error_text()};
    return Unit{};
  }
  const int error_number = make_with_parents(path, 0);
  if (error_number != 0) return Error{os_error_text(error_number)};
  return Unit{};
}

}  // namespace lumen::platform
