#include "commands/fileop_commands.hpp"

namespace lumen::commands {

CommandAnswer copy_file_command(const CommandArgs& args) {
  [[maybe_unused]] const auto source_arg = args.text("source");
  [[maybe_unused]] const auto dest_arg = args.text("dest");
  return CommandAnswer::error("命令 copy_file 尚未实现");
}

CommandAnswer move_file_command(const CommandArgs& args) {
  [[maybe_unused]] const auto source_arg = args.text("source");
  [[maybe_unused]] const auto dest_arg = args.text("dest");
  return CommandAnswer::error("命令 move_file 尚未实现");
}

CommandAnswer rename_file_command(const CommandArgs& args) {
  [[maybe_unused]] const auto oldPath_arg = args.text("oldPath");
  [[maybe_unused]] const auto newName_arg = args.text("newName");
  return CommandAnswer::error("命令 rename_file 尚未实现");
}

CommandAnswer delete_file_command(const CommandArgs& args) {
  [[maybe_unused]] const auto path_arg = args.text("path");
  return CommandAnswer::error("命令 delete_file 尚未实现");
}

CommandAnswer delete_files_command(const CommandArgs& args) {
  [[maybe_unused]] const auto paths_arg = args.text_list("paths");
  return CommandAnswer::error("命令 delete_files 尚未实现");
}

}  // namespace lumen::commands
