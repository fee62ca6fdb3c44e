#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/command_answer.hpp"
#include "core/command_args.hpp"
#include "core/result.hpp"
#include "platform/mountinfo.hpp"

namespace lumen::commands {

// Below this many free bytes a volume is low on space.
inline constexpr std::uint64_t kLowSpaceBytes = 10'737'418'240;

// DiskSpaceInfo: freeSpace, isLowSpace, totalSpace, usagePercent, usedSpace.
nlohmann::json disk_space_record(std::uint64_t total_bytes, std::uint64_t free_bytes);
Result<nlohmann::json> get_disk_space(const std::string& path);

// DriveInfo items for the given volumes, read through the labels folder.
nlohmann::json drive_records(const std::vector<platform::MountEntry>& volumes, const std::string& labels_folder);
nlohmann::json get_available_drives();

// PathValidation: valid, exists, is_directory, can_read, can_write, error, created (in that order).
nlohmann::ordered_json validate_path(const std::string& path);

CommandAnswer get_disk_space_command(const CommandArgs& args);
CommandAnswer get_available_drives_command(const CommandArgs& args);
CommandAnswer validate_path_command(const CommandArgs& args);

}  // namespace lumen::commands
