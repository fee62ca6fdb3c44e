#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app_context.hpp"
#include "shell/plugin.hpp"
#include "shell/worker_pool.hpp"

namespace lumen::shell {

// The page's command bridge: receives {token, cmd, args} messages, refuses
// senders other than the main window's app page, routes plugin commands
// through the capability and the host's own commands to dispatch_command,
// and settles each call exactly once.
class Bridge {
 public:
  Bridge(const Capability& capability, std::vector<std::unique_ptr<Plugin>>& plugins, WorkerPool& workers,
         std::string token, std::function<bool()> main_page_is_app_page);

  // Registers the message handler on the content manager.
  void attach(WebKitUserContentManager* manager);

 private:
  static gboolean on_message(WebKitUserContentManager* manager, JSCValue* value, WebKitScriptMessageReply* reply,
                             gpointer self);
  void handle(JSCValue* value, WebKitScriptMessageReply* reply);

  const Capability& capability_;
  std::vector<std::unique_ptr<Plugin>>& plugins_;
  WorkerPool& workers_;
  std::string token_;
  std::function<bool()> main_page_is_app_page_;
};

}  // namespace lumen::shell
