#include "commands/ark_proxy_command.hpp"

namespace lumen::commands {

CommandAnswer volcano_ark_proxy_command(const CommandArgs& args) {
  [[maybe_unused]] const auto endpoint_arg = args.text("endpoint");
  [[maybe_unused]] const auto body_arg = args.text("body");
  [[maybe_unused]] const auto apiKey_arg = args.optional_text("apiKey");
  [[maybe_unused]] const auto accessKey_arg = args.optional_text("accessKey");
  [[maybe_unused]] const auto secretKey_arg = args.optional_text("secretKey");
  return CommandAnswer::error("命令 volcano_ark_proxy 尚未实现");
}

}  // namespace lumen::commands
