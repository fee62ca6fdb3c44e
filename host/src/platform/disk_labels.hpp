#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace lumen::platform {

// The file-system label of a mounted device, from the links udev keeps in
// `labels_folder` (normally /dev/disk/by-label): a link matches when it points
// at the mount's source device or at the device numbered major:minor.
std::optional<std::string> find_disk_label(const std::string& labels_folder, const std::string& source,
                                           std::uint32_t major, std::uint32_t minor);

// udev writes unsafe characters of a label as "\xNN".
std::string decode_udev_label(const std::string& name);

inline constexpr const char* kLabelsFolder = "/dev/disk/by-label";

}  // namespace lumen::platform
