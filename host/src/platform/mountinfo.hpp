#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lumen::platform {

// One line of the kernel's mount table for this process.
struct MountEntry {
  std::uint32_t major = 0;
  std::uint32_t minor = 0;
  std::string root;         // the part of the file system mounted here
  std::string mount_point;  // with the kernel's octal escapes undone
  std::string fs_type;
  std::string source;
};

// Parses the text of /proc/self/mountinfo; malformed lines are left out.
std::vector<MountEntry> parse_mountinfo(std::string_view text);

// The mounted local disk file systems, one per device at its shortest mount
// point, ordered by mount point. Pseudo, overlay and network file systems are left out.
std::vector<MountEntry> local_volumes(const std::vector<MountEntry>& mounts);

// The current process's table (empty when it cannot be read).
std::vector<MountEntry> read_mount_table();

}  // namespace lumen::platform
