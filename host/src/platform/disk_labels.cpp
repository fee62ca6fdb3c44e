#include "platform/disk_labels.hpp"

#include <dirent.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cstring>
#include <memory>

#include "platform/path_text.hpp"
#include "text/lossy_utf8.hpp"

namespace lumen::platform {

namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> canonical(const std::string& path) {
  std::unique_ptr<char, decltype(&::free)> resolved(::realpath(path.c_str(), nullptr), &::free);
  if (!resolved) return std::nullopt;
  return std::string(resolved.get());
}

}  // namespace

std::string decode_udev_label(const std::string& name) {
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x') {
      const int high = hex_value(name[i + 2]);
      const int low = hex_value(name[i + 3]);
      if (high >= 0 && low >= 0) {
        out.push_back(static_cast<char>(high * 16 + low));
        i += 3;
        continue;
      }
    }
    out.push_back(name[i]);
  }
  return text::to_utf8_lossy(out);
}

std::optional<std::string> find_disk_label(const std::string& labels_folder, const std::string& source,
                                           std::uint32_t major, std::uint32_t minor) {
  DIR* folder = ::opendir(labels_folder.c_str());
  if (folder == nullptr) return std::nullopt;
  const auto source_path = source.empty() || source.front() != '/' ? std::nullopt : canonical(source);
  std::optional<std::string> label;
  while (const dirent* entry = ::readdir(folder)) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    const std::string link = join_path(labels_folder, entry->d_name);
    struct stat info {};
    const bool same_device = ::stat(link.c_str(), &info) == 0 && S_ISBLK(info.st_mode) &&
                             ::major(info.st_rdev) == major && ::minor(info.st_rdev) == minor;
    bool same_source = false;
    if (!same_device && source_path) {
      const auto target = canonical(link);
      same_source = target && *target == *source_path;
    }
    if (same_device || same_source) {
      label = decode_udev_label(entry->d_name);
      break;
    }
  }
  ::closedir(folder);
  return label;
}

}  // namespace lumen::platform
