#include "platform/xdg_paths.hpp"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace lumen::platform {

namespace {

std::string env_or(const char* name, const std::string& fallback) {
  const char* value = std::getenv(name);
  return (value != nullptr && value[0] == '/') ? std::string(value) : fallback;
}

// user-dirs.dirs holds lines like XDG_DOWNLOAD_DIR="$HOME/Downloads".
std::string download_folder_from_user_dirs() {
  std::ifstream in(config_home() + "/user-dirs.dirs");
  std::string line;
  const std::string prefix = "XDG_DOWNLOAD_DIR=\"";
  while (std::getline(in, line)) {
    if (line.rfind(prefix, 0) != 0 || line.size() < prefix.size() + 1 || line.back() != '"') continue;
    std::string value = line.substr(prefix.size(), line.size() - prefix.size() - 1);
    if (value.rfind("$HOME", 0) == 0) value = home_folder() + value.substr(5);
    if (!value.empty() && value.front() == '/') return value;
  }
  return {};
}

}  // namespace

std::string home_folder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') return home;
  if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr)
    return entry->pw_dir;
  return "/tmp";
}

std::string data_home() { return env_or("XDG_DATA_HOME", home_folder() + "/.local/share"); }
std::string config_home() { return env_or("XDG_CONFIG_HOME", home_folder() + "/.config"); }
std::string cache_home() { return env_or("XDG_CACHE_HOME", home_folder() + "/.cache"); }

std::string download_folder() {
  std::string folder = env_or("XDG_DOWNLOAD_DIR", "");
  if (folder.empty()) folder = download_folder_from_user_dirs();
  if (folder.empty()) folder = home_folder() + "/Downloads";
  return folder;
}

std::string default_storage_base() { return home_folder() + "/Kestrine/LumenweaveStudio"; }

bool ensure_private_folder(const std::string& path, unsigned mode) {
  std::error_code failure;
  std::filesystem::create_directories(path, failure);
  if (failure) return false;
  return ::chmod(path.c_str(), static_cast<mode_t>(mode)) == 0;
}

}  // namespace lumen::platform
