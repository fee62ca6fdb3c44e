#include "commands/save_commands.hpp"

namespace lumen::commands {

CommandAnswer save_file_from_url_command(const CommandArgs& args) {
  [[maybe_unused]] const auto url_arg = args.text("url");
  [[maybe_unused]] const auto destFolder_arg = args.text("destFolder");
  [[maybe_unused]] const auto filename_arg = args.optional_text("filename");
  return CommandAnswer::error("命令 save_file_from_url 尚未实现");
}

CommandAnswer save_base64_to_file_command(const CommandArgs& args) {
  [[maybe_unused]] const auto base64Data_arg = args.text("base64Data");
  [[maybe_unused]] const auto destFolder_arg = args.text("destFolder");
  [[maybe_unused]] const auto filename_arg = args.text("filename");
  return CommandAnswer::error("命令 save_base64_to_file 尚未实现");
}

}  // namespace lumen::commands
