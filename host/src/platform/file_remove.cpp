#include "platform/file_ops.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/file_status.hpp"
#include "platform/os_error.hpp"

namespace lumen::platform {

namespace {

// Empties the folder open as `folder_fd` (taking ownership of it); errno-style.
int empty_folder(int folder_fd) {
  DIR* folder = ::fdopendir(folder_fd);
  if (folder == nullptr) {
    const int error_number = errno;
    ::close(folder_fd);
    return error_number;
  }
  int result = 0;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(folder);
    if (entry == nullptr) {
      if (errno != 0) result = errno;
      break;
    }
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    const std::string name = entry->d_name;
    if (::unlinkat(folder_fd, name.c_str(), 0) == 0) continue;
    if (errno != EISDIR && errno != EPERM) {
      if (errno == ENOENT) continue;
      result = errno;
      break;
    }
    // A folder: O_NOFOLLOW makes sure a link swapped in meanwhile is not entered.
    const int child = ::openat(folder_fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (child < 0) {
      result = errno == ENOTDIR || errno == ELOOP ? EPERM : errno;
      break;
    }
    if (const int error_number = empty_folder(child); error_number != 0) {
      result = error_number;
      break;
    }
    if (::unlinkat(folder_fd, name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT) {
      result = errno;
      break;
    }
  }
  ::closedir(folder);
  return result;
}

}  // namespace

Result<Unit> remove_tree(const std::string& path) {
  if (has_nul_byte(path)) return Error{os_error_text(EINVAL)};
  const int folder_fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folder_fd < 0) return Error{last_os_error_text()};
  if (const int error_number = empty_folder(folder_fd); error_number != 0) return Error{os_error_text(error_number)};
  if (::rmdir(path.c_str()) != 0) return Error{last_os_error_text()};
  return Unit{};
}

Result<Unit> remove_name(const std::string& path) {
  if (has_nul_byte(path)) return Error{os_error_text(EINVAL)};
  if (::unlink(path.c_str()) != 0) return Error{last_os_error_text()};
  return Unit{};
}

}  // namespace lumen::platform
