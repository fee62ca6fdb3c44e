#include "dispatch/bridge_routing.hpp"

#include <string>

#include "text/json_text.hpp"

namespace lumen {

namespace {

constexpr std::string_view kPluginPrefix = "plugin:";

void route_plugin_call(const BridgeMessage& message, const BridgeRoutes& routes, const ReplyFn& reply) {
  const std::string& command = message.command;
  if (!routes.plugin_allowed(command)) {
    reply(CommandAnswer::error(not_allowed_text(command)));
    return;
  }
  const auto bar = command.find('|');
  const std::size_t start = kPluginPrefix.size();
  const std::string plugin_name = command.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
  const std::string plugin_command = bar == std::string::npos ? std::string() : command.substr(bar + 1);
  for (const auto& plugin : routes.plugins) {
    if (plugin->name() == plugin_name && plugin->handle(plugin_command, message.args, reply)) return;
  }
  reply(CommandAnswer::error(not_found_text(command)));
}

}  // namespace

std::string not_allowed_text(std::string_view command) {
  return "Command " + std::string(command) + " not allowed by ACL";
}

std::string unreadable_arguments_text(std::string_view command, std::string_view why) {
  return "invalid args for command `" + std::string(command) + "`: the arguments could not be read (" +
         std::string(why) + ")";
}

void read_bridge_arguments(BridgeMessage& message, std::optional<std::string_view> json_text) {
  if (!json_text) {
    message.args_failure = "not a JSON value";
    return;
  }
  auto parsed = text::parse_json_text(*json_text);
  if (!parsed) {
    message.args_failure = parsed.error();
    return;
  }
  message.args = std::move(parsed).value();
}

void route_bridge_message(const BridgeMessage& message, const BridgeRoutes& routes, const ReplyFn& reply) {
  // Only the app page of the main window holds the token; frames, popups and
  // pages of other origins can reach the handler but not the token.
  const bool from_app_page = message.token && *message.token == routes.token && routes.sender_is_app_page();
  if (!from_app_page) {
    reply(CommandAnswer::error(not_allowed_text(message.command)));
    return;
  }
  if (message.command.empty()) {
    reply(CommandAnswer::error(not_found_text(message.command)));
    return;
  }
  if (message.args_failure) {
    reply(CommandAnswer::error(unreadable_arguments_text(message.command, *message.args_failure)));
    return;
  }
  if (message.command.starts_with(kPluginPrefix)) {
    route_plugin_call(message, routes, reply);
    return;
  }
  CommandPayload payload{message.args, message.bytes};
  if (!dispatch_command(message.command, std::move(payload), reply, routes.post)) {
    reply(CommandAnswer::error(not_found_text(message.command)));
  }
}

}  // namespace lumen
