#pragma once

#include <memory>
#include <string>

#include "app_context.hpp"
#include "core/result.hpp"
#include "dispatch/plugin.hpp"

namespace lumen::shell {

class Shell;

// Builds the shell with its defaults: the plugins the application context
// registers, in that order; the host's own commands always go to dispatch_command.
class ShellBuilder {
 public:
  // Creates the event loop and the core facilities, then initialises the
  // plugins in registration order. Errors read like the run failure line.
  Result<std::unique_ptr<Shell>> build(AppContext context);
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
