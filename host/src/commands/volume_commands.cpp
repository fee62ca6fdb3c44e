#include "commands/volume_commands.hpp"

namespace lumen::commands {

CommandAnswer get_disk_space_command(const CommandArgs& args) {
  [[maybe_unused]] const auto path_arg = args.text("path");
  return CommandAnswer::error("命令 get_disk_space 尚未实现");
}

CommandAnswer get_available_drives_command(const CommandArgs& args) {
  (void)args;
  return CommandAnswer::error("命令 get_available_drives 尚未实现");
}

CommandAnswer validate_path_command(const CommandArgs& args) {
  [[maybe_unused]] const auto path_arg = args.text("path");
  return CommandAnswer::error("命令 validate_path 尚未实现");
}

}  // namespace lumen::commands
