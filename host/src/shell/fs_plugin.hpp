#pragma once

#include "dispatch/plugin.hpp"

namespace lumen::shell {

// Registered so the shell matches its commands against the capability, which
// grants the page none of them: every call is refused before it gets here.
class FsPlugin : public Plugin {
 public:
  std::string_view name() const override { return "fs"; }
  bool handle(std::string_view, const nlohmann::json&, PluginReply) override { return false; }
};

}  // namespace lumen::shell
