#include "commands/file_commands.hpp"

namespace lumen::commands {

CommandAnswer read_file_command(const CommandArgs& args) {
  [[maybe_unused]] const auto path_arg = args.text("path");
  return CommandAnswer::error("命令 read_file 尚未实现");
}

CommandAnswer get_file_info_command(const CommandArgs& args) {
  [[maybe_unused]] const auto path_arg = args.text("path");
  return CommandAnswer::error("命令 get_file_info 尚未实现");
}

CommandAnswer get_files_info_command(const CommandArgs& args) {
  [[maybe_unused]] const auto paths_arg = args.text_list("paths");
  return CommandAnswer::error("命令 get_files_info 尚未实现");
}

}  // namespace lumen::commands
