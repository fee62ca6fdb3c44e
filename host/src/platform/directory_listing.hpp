#pragma once

#include <sys/stat.h>

#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "platform/file_status.hpp"

namespace lumen::platform {

struct ListedEntry {
  std::string name;   // the raw bytes the system gives, not necessarily UTF-8
  FileStatus status;  // the entry itself: links are not followed
};

enum class ListingStage { Open, Attributes };

struct ListingFailure {
  ListingStage stage;
  std::string os_error;
};

// Told about an entry that was left out: its name (empty when the listing
// itself failed to deliver one) and the os error text.
using SkippedEntry = std::function<void(const std::string& name, const std::string& os_error)>;

// Reads one entry's own attributes; answers 0 or an errno value.
using ReadEntryAttributes = std::function<int(int folder_fd, const char* name, struct stat* info)>;
int read_entry_attributes(int folder_fd, const char* name, struct stat* info);

// The entries of one folder in the order the system delivers them, without "."
// and "..". An entry removed between the listing and the reading of its
// attributes is skipped and reported; other attribute failures fail the listing.
std::variant<std::vector<ListedEntry>, ListingFailure> list_directory(const std::string& path,
                                                                      const SkippedEntry& skipped,
                                                                      const ReadEntryAttributes& attributes = read_entry_attributes);

}  // namespace lumen::platform
