#include "commands/directory_commands.hpp"

namespace lumen::commands {

CommandAnswer read_directory_command(const CommandArgs& args) {
  [[maybe_unused]] const auto path_arg = args.text("path");
  return CommandAnswer::error("命令 read_directory 尚未实现");
}

CommandAnswer check_directory_exists_command(const CommandArgs& args) {
  [[maybe_unused]] const auto path_arg = args.text("path");
  return CommandAnswer::error("命令 check_directory_exists 尚未实现");
}

CommandAnswer create_directory_command(const CommandArgs& args) {
  [[maybe_unused]] const auto path_arg = args.text("path");
  [[maybe_unused]] const auto recursive_arg = args.boolean("recursive");
  return CommandAnswer::error("命令 create_directory 尚未实现");
}

}  // namespace lumen::commands
