#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app_context.hpp"
#include "dispatch/plugin.hpp"
#include "shell/worker_pool.hpp"

namespace lumen::shell {

// The page's command bridge on WebKit: reads each {token, cmd, args} message,
// hands it to route_bridge_message and carries the answer back to the page.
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
