#include "platform/download_target.hpp"

#include <sys/stat.h>

#include <filesystem>

namespace lumen::platform {

std::string safe_download_name(const std::string& suggested) {
  std::string name = suggested;
  const auto slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name = name.substr(slash + 1);
  std::string cleaned;
  for (char c : name) {
    if (c != '\0' && c != '\n' && c != '\r') cleaned += c;
  }
  if (cleaned.empty() || cleaned == "." || cleaned == "..") return "download";
  return cleaned;
}

std::string download_target(const std::string& folder, const std::string& suggested) {
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  const std::string name = safe_download_name(suggested);
  const auto dot = name.find_last_of('.');
  const bool has_extension = dot != std::string::npos && dot > 0;
  const std::string stem = has_extension ? name.substr(0, dot) : name;
  const std::string extension = has_extension ? name.substr(dot) : std::string();

  std::string candidate = folder + "/" + name;
  struct stat info {};
  for (int n = 1; ::lstat(candidate.c_str(), &info) == 0; ++n) {
    candidate = folder + "/" + stem + " (" + std::to_string(n) + ")" + extension;
  }
  return candidate;
}

}  // namespace lumen::platform
