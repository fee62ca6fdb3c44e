#include "platform/file_ops.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_status.hpp"
#include "platform/os_error.hpp"

namespace lumen::platform {

Result<Unit> rename_replacing(const std::string& source, const std::string& dest) {
  if (has_nul_byte(source) || has_nul_byte(dest)) return Error{os_error_text(EINVAL)};
  if (::rename(source.c_str(), dest.c_str()) != 0) return Error{last_os_error_text()};
  return Unit{};
}

namespace {

NoReplaceResult failed(int error_number) { return {NoReplaceOutcome::Failed, os_error_text(error_number)}; }

}  // namespace

NoReplaceResult rename_by_claiming(const std::string& source, const std::string& dest) {
  struct stat info {};
  if (::lstat(source.c_str(), &info) != 0) return failed(errno);

  if (S_ISDIR(info.st_mode)) {
    // An empty folder we create ourselves is the claim; the rename replaces only it.
    if (::mkdir(dest.c_str(), 0700) != 0) {
      return errno == EEXIST ? NoReplaceResult{NoReplaceOutcome::TargetExists, {}} : failed(errno);
    }
    if (::rename(source.c_str(), dest.c_str()) != 0) {
      const int error_number = errno;
      ::rmdir(dest.c_str());
      return failed(error_number);
    }
    return {NoReplaceOutcome::Renamed, {}};
  }

  // A second name for the file, then the old name goes.
  if (::link(source.c_str(), dest.c_str()) == 0) {
    if (::unlink(source.c_str()) != 0) {
      const int error_number = errno;
      ::unlink(dest.c_str());
      return failed(error_number);
    }
    return {NoReplaceOutcome::Renamed, {}};
  }
  if (errno == EEXIST) return {NoReplaceOutcome::TargetExists, {}};
  return failed(errno);
}

NoReplaceResult rename_no_replace(const std::string& source, const std::string& dest) {
  if (has_nul_byte(source) || has_nul_byte(dest)) return failed(EINVAL);
  if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, dest.c_str(), RENAME_NOREPLACE) == 0) {
    return {NoReplaceOutcome::Renamed, {}};
  }
  const int error_number = errno;
  if (error_number == EEXIST) return {NoReplaceOutcome::TargetExists, {}};
  if (error_number == EINVAL || error_number == ENOSYS || error_number == EOPNOTSUPP) {
    return rename_by_claiming(source, dest);
  }
  return failed(error_number);
}

}  // namespace lumen::platform
