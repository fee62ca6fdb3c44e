#include "platform/disk_space.hpp"

#include <sys/statvfs.h>

#include <cerrno>

#include "platform/file_status.hpp"
#include "platform/os_error.hpp"
#include "platform/path_text.hpp"

namespace lumen::platform {

Result<DiskFigures> query_disk_space(const std::string& path) {
  if (has_nul_byte(path)) return Error{os_error_text(EINVAL)};
  std::string probe = path.empty() ? std::string(".") : path;
  for (;;) {
    struct statvfs info {};
    if (::statvfs(probe.c_str(), &info) == 0) {
      DiskFigures figures;
      figures.block_size = info.f_frsize;
      figures.free_bytes = static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
      figures.total_bytes = static_cast<std::uint64_t>(info.f_blocks) * info.f_frsize;
      return figures;
    }
    // Only a missing component sends us up; a file in the way or a refusal is final.
    if (errno != ENOENT) return Error{last_os_error_text()};
    const auto parent = parent_path(probe);
    if (!parent) return Error{last_os_error_text()};
    probe = parent->empty() ? std::string(".") : *parent;
  }
}

}  // namespace lumen::platform
