#include "commands/volume_commands.hpp"

#include <unistd.h>

#include "platform/disk_labels.hpp"
#include "platform/disk_space.hpp"
#include "platform/file_status.hpp"
#include "platform/make_directory.hpp"
#include "platform/path_text.hpp"
#include "platform/write_probe.hpp"
#include "text/lossy_utf8.hpp"

namespace lumen::commands {

namespace {

constexpr const char* kNoDiskSpace = "无法获取磁盘空间信息";
constexpr const char* kLocalDisk = "本地磁盘";
constexpr const char* kCreateFailed = "无法创建目录: ";
constexpr const char* kNotDirectory = "路径不是目录";
constexpr const char* kProbeFailed = "写入测试失败: ";

nlohmann::ordered_json validation(bool valid, bool exists, bool is_directory, bool can_read, bool can_write,
                                  const std::string* error, bool created) {
  nlohmann::ordered_json record;
  record["valid"] = valid;
  record["exists"] = exists;
  record["is_directory"] = is_directory;
  record["can_read"] = can_read;
  record["can_write"] = can_write;
  record["error"] = error ? nlohmann::ordered_json(*error) : nlohmann::ordered_json(nullptr);
  record["created"] = created;
  return record;
}

std::string drive_label(const platform::MountEntry& volume, const std::string& labels_folder) {
  if (auto label = platform::find_disk_label(labels_folder, volume.source, volume.major, volume.minor)) {
    if (!label->empty()) return *label;
  }
  if (auto last = platform::final_component(volume.mount_point)) return text::to_utf8_lossy(*last);
  return kLocalDisk;
}

}  // namespace

nlohmann::json disk_space_record(std::uint64_t total_bytes, std::uint64_t free_bytes) {
  // A quota or a racing write can make the free figure exceed the total for a moment.
  const std::uint64_t used = total_bytes > free_bytes ? total_bytes - free_bytes : 0;
  nlohmann::json record = nlohmann::json::object();
  record["freeSpace"] = free_bytes;
  record["isLowSpace"] = free_bytes < kLowSpaceBytes;
  record["totalSpace"] = total_bytes;
  record["usagePercent"] =
      total_bytes == 0 ? 0.0 : static_cast<double>(used) / static_cast<double>(total_bytes) * 100.0;
  record["usedSpace"] = used;
  return record;
}

Result<nlohmann::json> get_disk_space(const std::string& path) {
  auto figures = platform::query_disk_space(path);
  if (!figures) return Error{kNoDiskSpace};
  return disk_space_record(figures.value().total_bytes, figures.value().free_bytes);
}

nlohmann::json drive_records(const std::vector<platform::MountEntry>& volumes, const std::string& labels_folder) {
  nlohmann::json drives = nlohmann::json::array();
  for (const auto& volume : volumes) {
    if (!platform::file_status(volume.mount_point)) continue;
    auto figures = platform::query_disk_space(volume.mount_point);
    // Full and read-only media offer nothing to store into.
    if (!figures || figures.value().free_bytes == 0) continue;
    const std::string mount_point = text::to_utf8_lossy(volume.mount_point);
    nlohmann::json drive = nlohmann::json::object();
    drive["freeSpace"] = figures.value().free_bytes;
    drive["label"] = drive_label(volume, labels_folder);
    drive["letter"] = mount_point;
    drive["path"] = mount_point.back() == '/' ? mount_point : mount_point + "/";
    drive["totalSpace"] = figures.value().total_bytes;
    drive["type"] = "local";
    drives.push_back(std::move(drive));
  }
  return drives;
}

nlohmann::json get_available_drives() {
  return drive_records(platform::local_volumes(platform::read_mount_table()), platform::kLabelsFolder);
}

nlohmann::ordered_json validate_path(const std::string& path) {
  auto status = platform::file_status(path);
  if (!status) {
    auto made = platform::make_directory(path, true);
    if (!made) {
      const std::string error = kCreateFailed + made.error();
      return validation(false, false, false, false, false, &error, false);
    }
    return validation(true, false, true, true, true, nullptr, true);
  }
  if (!status.value().is_directory) {
    const std::string error = kNotDirectory;
    return validation(false, true, false, false, false, &error, false);
  }

  // A folder nobody may write to counts as read-only; one we cannot list cannot be read.
  const bool read_only = (status.value().mode & 0222) == 0;
  const bool can_read = !read_only && ::access(path.c_str(), R_OK | X_OK) == 0;
  auto probe = platform::probe_folder_write(path);
  const bool can_write = static_cast<bool>(probe);
  const std::string error = can_write ? std::string() : kProbeFailed + probe.error();
  return validation(can_read && can_write, true, true, can_read, can_write, can_write ? nullptr : &error, false);
}

CommandAnswer get_disk_space_command(const CommandArgs& args) {
  const auto path = args.text("path");
  auto record = get_disk_space(path);
  if (!record) return CommandAnswer::error(record.error());
  return CommandAnswer::json(record.value());
}

CommandAnswer get_available_drives_command(const CommandArgs& args) {
  (void)args;
  return CommandAnswer::json(get_available_drives());
}

CommandAnswer validate_path_command(const CommandArgs& args) {
  const auto path = args.text("path");
  return CommandAnswer::json(validate_path(path));
}

}  // namespace lumen::commands
