#include "commands/proxy_command.hpp"

namespace lumen::commands {

CommandAnswer api_proxy_command(const CommandArgs& args) {
  [[maybe_unused]] const auto request_arg = args.raw("request");
  return CommandAnswer::error("命令 api_proxy 尚未实现");
}

}  // namespace lumen::commands
