#include "commands/fileop_commands.hpp"

#include <cerrno>

#include <nlohmann/json.hpp>

#include "platform/file_ops.hpp"
#include "platform/file_status.hpp"
#include "platform/make_directory.hpp"
#include "platform/os_error.hpp"
#include "platform/path_text.hpp"
#include "text/lossy_utf8.hpp"

namespace lumen::commands {

namespace {

constexpr const char* kParentFailed = "创建目标目录失败: ";
constexpr const char* kCopyFailed = "复制文件失败: ";
constexpr const char* kMoveSourceMissing = "源文件/目录不存在";
constexpr const char* kMoveFailed = "移动文件失败: ";
constexpr const char* kRenameSourceMissing = "原文件不存在";
constexpr const char* kRenameTargetExists = "目标文件已存在";
constexpr const char* kRenameFailed = "重命名文件失败: ";
constexpr const char* kDeleteMissing = "文件/目录不存在";
constexpr const char* kDeleteFolderFailed = "删除目录失败: ";
constexpr const char* kDeleteFileFailed = "删除文件失败: ";
constexpr const char* kSomeDeletesFailed = "部分删除失败: ";

bool exists(const std::string& path) { return static_cast<bool>(platform::file_status(path)); }

// Creates the missing folders above `dest`; a bare name needs none.
Result<Unit> make_parent_folders(const std::string& dest) {
  const auto parent = platform::parent_path(dest);
  if (!parent || parent->empty() || exists(*parent)) return Unit{};
  auto made = platform::make_directory(*parent, true);
  if (!made) return Error{kParentFailed + made.error()};
  return Unit{};
}

}  // namespace

Result<std::string> copy_file(const std::string& source, const std::string& dest) {
  if (auto parent = make_parent_folders(dest); !parent) return Error{parent.error()};
  auto copied = platform::copy_file_contents(source, dest);
  if (!copied) return Error{kCopyFailed + copied.error()};
  return dest;
}

Result<std::string> move_file(const std::string& source, const std::string& dest) {
  if (!exists(source)) return Error{kMoveSourceMissing};
  if (auto parent = make_parent_folders(dest); !parent) return Error{parent.error()};
  auto moved = platform::rename_replacing(source, dest);
  if (!moved) return Error{kMoveFailed + moved.error()};
  return dest;
}

Result<std::string> rename_file(const std::string& old_path, const std::string& new_name) {
  if (!exists(old_path)) return Error{kRenameSourceMissing};
  const auto folder = platform::parent_path(old_path);
  const std::string new_path = folder ? platform::join_path(*folder, new_name) : new_name;
  // Anything at the new name counts, a dangling link included: a rename replaces nothing.
  if (platform::file_status(new_path, platform::Links::NoFollow)) return Error{kRenameTargetExists};
  const auto renamed = platform::rename_no_replace(old_path, new_path);
  switch (renamed.outcome) {
    case platform::NoReplaceOutcome::Renamed:
      return text::to_utf8_lossy(new_path);
    case platform::NoReplaceOutcome::TargetExists:
      return Error{kRenameTargetExists};
    case platform::NoReplaceOutcome::Failed:
      break;
  }
  return Error{kRenameFailed + renamed.os_error};
}

Result<Unit> delete_path(const std::string& path) {
  auto status = platform::file_status(path);
  if (!status) return Error{kDeleteMissing};
  if (status.value().is_directory) {
    // "link/" and "link/." name the link's target: look at the entry itself, so a
    // link is removed as a link and its target keeps its content.
    const std::string entry(platform::without_trailing_separators(path));
    // "/", "." and "x/.." cannot be removed; refuse before anything inside is emptied.
    if (!platform::final_component(path)) return Error{kDeleteFolderFailed + platform::os_error_text(EINVAL)};
    auto own = platform::file_status(entry, platform::Links::NoFollow);
    const bool is_link = own && own.value().is_symlink;
    auto removed = is_link ? platform::remove_name(entry) : platform::remove_tree(entry);
    if (!removed) return Error{kDeleteFolderFailed + removed.error()};
    return Unit{};
  }
  auto removed = platform::remove_name(path);
  if (!removed) return Error{kDeleteFileFailed + removed.error()};
  return Unit{};
}

Result<std::vector<std::string>> delete_files(const std::vector<std::string>& paths) {
  std::vector<std::string> deleted;
  std::string failures;
  for (const auto& path : paths) {
    auto removed = delete_path(path);
    if (removed) {
      deleted.push_back(path);
      continue;
    }
    if (!failures.empty()) failures += "; ";
    failures += path + ": " + removed.error();
  }
  if (!failures.empty()) return Error{kSomeDeletesFailed + failures};
  return deleted;
}

CommandAnswer copy_file_command(const CommandArgs& args) {
  const auto source = args.text("source");
  const auto dest = args.text("dest");
  auto copied = copy_file(source, dest);
  if (!copied) return CommandAnswer::error(copied.error());
  return CommandAnswer::json(nlohmann::json(copied.value()));
}

CommandAnswer move_file_command(const CommandArgs& args) {
  const auto source = args.text("source");
  const auto dest = args.text("dest");
  auto moved = move_file(source, dest);
  if (!moved) return CommandAnswer::error(moved.error());
  return CommandAnswer::json(nlohmann::json(moved.value()));
}

CommandAnswer rename_file_command(const CommandArgs& args) {
  const auto old_path = args.text("oldPath");
  const auto new_name = args.text("newName");
  auto renamed = rename_file(old_path, new_name);
  if (!renamed) return CommandAnswer::error(renamed.error());
  return CommandAnswer::json(nlohmann::json(renamed.value()));
}

CommandAnswer delete_file_command(const CommandArgs& args) {
  const auto path = args.text("path");
  auto removed = delete_path(path);
  if (!removed) return CommandAnswer::error(removed.error());
  return CommandAnswer::json(nlohmann::json(true));
}

CommandAnswer delete_files_command(const CommandArgs& args) {
  const auto paths = args.text_list("paths");
  auto deleted = delete_files(paths);
  if (!deleted) return CommandAnswer::error(deleted.error());
  return CommandAnswer::json(nlohmann::json(deleted.value()));
}

}  // namespace lumen::commands
