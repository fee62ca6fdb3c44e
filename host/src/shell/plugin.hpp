#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "dispatch/command_answer.hpp"

namespace lumen::shell {

using PluginReply = std::function<void(CommandAnswer)>;

// A shell plugin answers "plugin:<name>|<command>" calls that passed the capability check.
class Plugin {
 public:
  virtual ~Plugin() = default;
  virtual std::string_view name() const = 0;
  // Called once the shell's core facilities exist, in registration order.
  virtual void initialize() {}
  // Answers false when the plugin has no such command.
  virtual bool handle(std::string_view command, const nlohmann::json& args, PluginReply reply) = 0;
};

}  // namespace lumen::shell
