#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app_context.hpp"
#include "dispatch/result.hpp"
#include "shell/plugin.hpp"

namespace lumen::shell {

class Shell;

// Collects what the shell is built with: the plugins in registration order.
// The host's own commands always go to dispatch_command.
class ShellBuilder {
 public:
  ShellBuilder& plugin(std::string name);
  const std::vector<std::string>& plugins() const { return plugins_; }

  // Creates the event loop and the core facilities, then initialises the
  // plugins in registration order. Errors read like the run failure line.
  Result<std::unique_ptr<Shell>> build(AppContext context);

 private:
  std::vector<std::string> plugins_;
};

class Shell {
 public:
  ~Shell();
  // Runs the event loop until the last window closes; answers the exit code.
  int run();

 private:
  friend class ShellBuilder;
  struct Impl;
  explicit Shell(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace lumen::shell
