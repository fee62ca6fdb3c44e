#include "platform/open_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/os_error.hpp"
#include "platform/stat_convert.hpp"

namespace lumen::platform {

namespace {

const char* special_kind(std::uint32_t type_bits) {
  switch (type_bits) {
    case S_IFIFO: return "named pipe";
    case S_IFSOCK: return "socket";
    case S_IFCHR: return "character device";
    case S_IFBLK: return "block device";
    default: return nullptr;
  }
}

// Checks the opened descriptor and drops O_NONBLOCK again for ordinary reads and writes.
Result<OpenedFile> checked(UniqueFd fd, bool folder_allowed) {
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return Error{last_os_error_text()};
  FileStatus status = to_file_status(info);
  if (auto special = special_file_text(status)) return Error{*special};
  if (status.is_directory && !folder_allowed) return Error{os_error_text(EISDIR)};
  const int flags = ::fcntl(fd.get(), F_GETFL);
  if (flags >= 0) ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
  return OpenedFile{std::move(fd), status};
}

}  // namespace

std::optional<std::string> special_file_text(const FileStatus& status) {
  const char* kind = special_kind(status.type_bits);
  if (kind == nullptr) return std::nullopt;
  return std::string("not a regular file (") + kind + ")";
}

Result<OpenedFile> open_for_reading(const std::string& path) {
  if (has_nul_byte(path)) return Error{os_error_text(EINVAL)};
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd.valid()) return Error{last_os_error_text()};
  return checked(std::move(fd), true);
}

Result<OpenedFile> open_for_writing(const std::string& path, unsigned mode) {
  if (has_nul_byte(path)) return Error{os_error_text(EINVAL)};
  UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode));
  if (!fd.valid()) {
    // A pipe nobody reads answers ENXIO to a non-blocking open: say what it is.
    const int error_number = errno;
    if (error_number == ENXIO) {
      if (auto status = file_status(path); status)
        if (auto special = special_file_text(status.value())) return Error{*special};
    }
    return Error{os_error_text(error_number)};
  }
  return checked(std::move(fd), false);
}

}  // namespace lumen::platform
