#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/command_answer.hpp"
#include "core/command_args.hpp"
#include "core/result.hpp"

namespace lumen::commands {

struct DirectoryEntry {
  std::string name;  // UTF-8, unrepresentable bytes as U+FFFD
  std::string path;
  bool is_directory = false;
  std::uint64_t size = 0;
  std::optional<std::uint64_t> modified;  // seconds since 1970; none before it
};

// Folders before everything else, then names by their full Unicode lower-case
// form, byte by byte. Used with a stable sort, so equal names keep their order.
bool compare_dir_entries(const DirectoryEntry& a, const DirectoryEntry& b);

// DirectoryEntry as the page sees it: modified, name, path, size, type.
nlohmann::json directory_entry_json(const DirectoryEntry& entry);

// Entries left out of the listing are reported on `log`.
Result<std::vector<DirectoryEntry>> read_directory(const std::string& path, std::ostream& log);
bool check_directory_exists(const std::string& path);
Result<Unit> create_directory(const std::string& path, bool recursive);

CommandAnswer read_directory_command(const CommandArgs& args);
CommandAnswer check_directory_exists_command(const CommandArgs& args);
CommandAnswer create_directory_command(const CommandArgs& args);

}  // namespace lumen::commands
