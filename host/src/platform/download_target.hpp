#pragma once

#include <string>

namespace lumen::platform {

// Where a download named `suggested` goes in `folder`: its base name only (a
// suggested name cannot climb out of the folder), never an existing file:
// "a.png", "a (1).png", "a (2).png", ... Creates the folder when missing.
std::string download_target(const std::string& folder, const std::string& suggested);

// The last path component of a suggested name, "download" when nothing usable is left.
std::string safe_download_name(const std::string& suggested);

}  // namespace lumen::platform
