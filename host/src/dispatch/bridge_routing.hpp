#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "dispatch/dispatcher.hpp"
#include "dispatch/plugin.hpp"

namespace lumen {

// One call of the page as the bridge received it: {token, cmd, argsJson | args, bytes}.
struct BridgeMessage {
  std::optional<std::string> token;
  std::string command;  // empty when cmd is missing or not a string
  nlohmann::json args = nlohmann::json::object();
  std::optional<std::string> args_failure;  // why the arguments could not be read
  bool bytes = false;
};

// Takes the argument record from the JSON text the page sent (nothing: the page
// sent none), refusing what cannot be read: not JSON (a lone surrogate), or
// nested deeper than the host handles.
void read_bridge_arguments(BridgeMessage& message, std::optional<std::string_view> json_text);

// "invalid args for command `<name>`: the arguments could not be read (<why>)".
std::string unreadable_arguments_text(std::string_view command, std::string_view why);

// What routing needs from the shell, free of any web-view type.
struct BridgeRoutes {
  std::string_view token;
  // Asked only when the token matches: is the main window showing our own page?
  std::function<bool()> sender_is_app_page;
  // The capability check of a "plugin:<name>|<command>" call.
  std::function<bool(std::string_view command)> plugin_allowed;
  std::span<const std::unique_ptr<Plugin>> plugins;
  WorkerPost post;
};

// The refusal of a plugin command outside the capability, and of any call from a foreign sender.
std::string not_allowed_text(std::string_view command);

// Settles the call exactly once: refuses a foreign sender, routes plugin calls
// through the capability to their plugin and everything else to dispatch_command.
void route_bridge_message(const BridgeMessage& message, const BridgeRoutes& routes, const ReplyFn& reply);

}  // namespace lumen
