#include "commands/directory_commands.hpp"

#include <algorithm>
#include <iostream>
#include <variant>

#include "platform/directory_listing.hpp"
#include "platform/file_status.hpp"
#include "platform/make_directory.hpp"
#include "platform/path_text.hpp"
#include "text/lossy_utf8.hpp"
#include "text/unicode_case.hpp"

namespace lumen::commands {

namespace {

constexpr const char* kMissing = "目录不存在";
constexpr const char* kNotDirectory = "路径不是目录";
constexpr const char* kListFailed = "读取目录失败: ";
constexpr const char* kEntryFailed = "获取元数据失败: ";
constexpr const char* kEntrySkippedLog = "读取目录项失败: ";
constexpr const char* kCreateFailed = "创建目录失败: ";

}  // namespace

bool compare_dir_entries(const DirectoryEntry& a, const DirectoryEntry& b) {
  if (a.is_directory != b.is_directory) return a.is_directory;
  // std::string compares as unsigned bytes, so UTF-8 order is code point order.
  return text::to_lower_unicode(a.name) < text::to_lower_unicode(b.name);
}

nlohmann::json directory_entry_json(const DirectoryEntry& entry) {
  nlohmann::json item = nlohmann::json::object();
  item["modified"] = entry.modified ? nlohmann::json(*entry.modified) : nlohmann::json(nullptr);
  item["name"] = entry.name;
  item["path"] = entry.path;
  item["size"] = entry.size;
  item["type"] = entry.is_directory ? "directory" : "file";
  return item;
}

Result<std::vector<DirectoryEntry>> read_directory(const std::string& path, std::ostream& log) {
  auto status = platform::file_status(path);
  if (!status) return Error{kMissing};
  if (!status.value().is_directory) return Error{kNotDirectory};

  auto listing = platform::list_directory(path, [&](const std::string& name, const std::string& os_error) {
    log << kEntrySkippedLog;
    if (!name.empty()) log << text::to_utf8_lossy(platform::join_path(path, name)) << ": ";
    log << os_error << '\n' << std::flush;
  });
  if (auto* failure = std::get_if<platform::ListingFailure>(&listing)) {
    const char* prefix = failure->stage == platform::ListingStage::Open ? kListFailed : kEntryFailed;
    return Error{prefix + failure->os_error};
  }

  std::vector<DirectoryEntry> entries;
  for (const auto& listed : std::get<std::vector<platform::ListedEntry>>(listing)) {
    DirectoryEntry entry;
    entry.name = text::to_utf8_lossy(listed.name);
    entry.path = text::to_utf8_lossy(platform::join_path(path, listed.name));
    entry.is_directory = listed.status.is_directory;
    // A folder's own length says nothing about its content; links report their own length.
    entry.size = entry.is_directory ? 0 : listed.status.size;
    if (listed.status.modified_seconds >= 0) entry.modified = static_cast<std::uint64_t>(listed.status.modified_seconds);
    entries.push_back(std::move(entry));
  }
  std::stable_sort(entries.begin(), entries.end(), compare_dir_entries);
  return entries;
}

bool check_directory_exists(const std::string& path) {
  auto status = platform::file_status(path);
  return status && status.value().is_directory;
}

Result<Unit> create_directory(const std::string& path, bool recursive) {
  auto made = platform::make_directory(path, recursive);
  if (!made) return Error{kCreateFailed + made.error()};
  return Unit{};
}

CommandAnswer read_directory_command(const CommandArgs& args) {
  const auto path = args.text("path");
  auto entries = read_directory(path, std::cerr);
  if (!entries) return CommandAnswer::error(entries.error());
  nlohmann::json list = nlohmann::json::array();
  for (const auto& entry : entries.value()) list.push_back(directory_entry_json(entry));
  return CommandAnswer::json(list);
}

CommandAnswer check_directory_exists_command(const CommandArgs& args) {
  const auto path = args.text("path");
  return CommandAnswer::json(nlohmann::json(check_directory_exists(path)));
}

CommandAnswer create_directory_command(const CommandArgs& args) {
  const auto path = args.text("path");
  const auto recursive = args.boolean("recursive");
  auto created = create_directory(path, recursive);
  if (!created) return CommandAnswer::error(created.error());
  return CommandAnswer::null();
}

}  // namespace lumen::commands
