#include "platform/mountinfo.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <map>
#include <utility>

#include "platform/read_file.hpp"

namespace lumen::platform {

namespace {

constexpr std::array<std::string_view, 11> kDiskFileSystems{
    "ext2", "ext3", "ext4", "xfs", "btrfs", "f2fs", "vfat", "exfat", "ntfs3", "fuseblk", "iso9660"};
constexpr std::string_view kUdf = "udf";

bool is_disk_file_system(std::string_view type) {
  return type == kUdf || std::find(kDiskFileSystems.begin(), kDiskFileSystems.end(), type) != kDiskFileSystems.end();
}

// "\040" and the like: the kernel writes blanks, tabs, newlines and backslashes as octal.
std::string unescape(std::string_view field) {
  std::string out;
  out.reserve(field.size());
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size()) {
      const std::string_view digits = field.substr(i + 1, 3);
      if (digits.size() == 3 && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '7'; })) {
        out.push_back(static_cast<char>(((digits[0] - '0') << 6) | ((digits[1] - '0') << 3) | (digits[2] - '0')));
        i += 3;
        continue;
      }
    }
    out.push_back(field[i]);
  }
  return out;
}

std::vector<std::string_view> split_fields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    if (i >= line.size()) break;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ') ++i;
    fields.push_back(line.substr(start, i - start));
  }
  return fields;
}

bool parse_device(std::string_view text, std::uint32_t& major, std::uint32_t& minor) {
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) return false;
  const auto a = std::from_chars(text.data(), text.data() + colon, major);
  const auto b = std::from_chars(text.data() + colon + 1, text.data() + text.size(), minor);
  return a.ec == std::errc() && a.ptr == text.data() + colon && b.ec == std::errc() &&
         b.ptr == text.data() + text.size();
}

}  // namespace

std::vector<MountEntry> parse_mountinfo(std::string_view text) {
  std::vector<MountEntry> mounts;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);

    // id parent major:minor root mount-point options [optional...] - type source super-options
    const auto fields = split_fields(line);
    const auto separator = std::find(fields.begin(), fields.end(), "-");
    if (fields.size() < 6 || separator == fields.end() || separator - fields.begin() < 6 ||
        fields.end() - separator < 3) {
      continue;
    }
    MountEntry mount;
    if (!parse_device(fields[2], mount.major, mount.minor)) continue;
    mount.root = unescape(fields[3]);
    mount.mount_point = unescape(fields[4]);
    mount.fs_type = unescape(separator[1]);
    mount.source = unescape(separator[2]);
    mounts.push_back(std::move(mount));
  }
  return mounts;
}

std::vector<MountEntry> local_volumes(const std::vector<MountEntry>& mounts) {
  std::map<std::pair<std::uint32_t, std::uint32_t>, MountEntry> by_device;
  for (const auto& mount : mounts) {
    if (!is_disk_file_system(mount.fs_type) || mount.mount_point.empty() || mount.mount_point.front() != '/') continue;
    const auto key = std::make_pair(mount.major, mount.minor);
    auto found = by_device.find(key);
    if (found == by_device.end()) {
      by_device.emplace(key, mount);
    } else if (mount.mount_point.size() < found->second.mount_point.size()) {
      found->second = mount;
    }
  }
  std::vector<MountEntry> volumes;
  for (auto& [device, mount] : by_device) volumes.push_back(std::move(mount));
  std::sort(volumes.begin(), volumes.end(),
            [](const MountEntry& a, const MountEntry& b) { return a.mount_point < b.mount_point; });
  return volumes;
}

std::vector<MountEntry> read_mount_table() {
  auto text = read_whole_file("/proc/self/mountinfo");
  if (!text) return {};
  return parse_mountinfo(text.value());
}

}  // namespace lumen::platform
