#pragma once

#include <string>

namespace lumen::platform {

constexpr const char* kAppIdentifier = "com.lumenweave.studio";

std::string home_folder();
// $XDG_DATA_HOME or ~/.local/share
std::string data_home();
// $XDG_CONFIG_HOME or ~/.config
std::string config_home();
// $XDG_CACHE_HOME or ~/.cache
std::string cache_home();
// XDG_DOWNLOAD_DIR from user-dirs.dirs, else ~/Downloads
std::string download_folder();
// Where the interface keeps its storage by default: ~/Kestrine/LumenweaveStudio
std::string default_storage_base();

// Creates the folder and its parents; the last component gets `mode`. Answers false on failure.
bool ensure_private_folder(const std::string& path, unsigned mode);

}  // namespace lumen::platform
