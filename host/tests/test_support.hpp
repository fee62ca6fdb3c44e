#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "core/command_answer.hpp"
#include "dispatch/command_table.hpp"
#include "dispatch/dispatcher.hpp"

namespace lumen::testing {

// A private temporary folder, removed with everything in it at the end of the test.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

std::string read_text(const std::string& path);
void write_text(const std::string& path, const std::string& content);

// Runs a host command as the bridge would, on the calling thread.
CommandAnswer call(const std::string& command, const nlohmann::json& args);

}  // namespace lumen::testing
