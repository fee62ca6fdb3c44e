#include "platform/directory_listing.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/os_error.hpp"
#include "platform/stat_convert.hpp"

namespace lumen::platform {

int read_entry_attributes(int folder_fd, const char* name, struct stat* info) {
  return ::fstatat(folder_fd, name, info, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
}

std::variant<std::vector<ListedEntry>, ListingFailure> list_directory(const std::string& path,
                                                                      const SkippedEntry& skipped,
                                                                      const ReadEntryAttributes& attributes) {
  if (has_nul_byte(path)) return ListingFailure{ListingStage::Open, os_error_text(EINVAL)};
  DIR* folder = ::opendir(path.c_str());
  if (folder == nullptr) return ListingFailure{ListingStage::Open, last_os_error_text()};
  const int folder_fd = ::dirfd(folder);

  std::vector<ListedEntry> entries;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(folder);
    if (entry == nullptr) {
      // A failed read cannot be resumed: report it and answer what was read.
      if (errno != 0) skipped({}, last_os_error_text());
      break;
    }
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    struct stat info {};
    if (const int error_number = attributes(folder_fd, entry->d_name, &info); error_number != 0) {
      if (error_number == ENOENT) {
        skipped(entry->d_name, os_error_text(error_number));
        continue;
      }
      ::closedir(folder);
      return ListingFailure{ListingStage::Attributes, os_error_text(error_number)};
    }
    entries.push_back({entry->d_name, to_file_status(info)});
  }
  ::closedir(folder);
  return entries;
}

}  // namespace lumen::platform
