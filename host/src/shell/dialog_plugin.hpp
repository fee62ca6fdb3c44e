#pragma once

#include <gtk/gtk.h>

#include <functional>

#include "dispatch/plugin.hpp"

namespace lumen::shell {

// Native message, confirmation, open and save dialogs.
class DialogPlugin : public Plugin {
 public:
  explicit DialogPlugin(std::function<GtkWindow*()> parent) : parent_(std::move(parent)) {}
  std::string_view name() const override { return "dialog"; }
  bool handle(std::string_view command, const nlohmann::json& args, PluginReply reply) override;

 private:
  void message(const nlohmann::json& args, PluginReply reply);
  void confirm(const nlohmann::json& args, PluginReply reply);
  void choose_file(const nlohmann::json& args, bool save, PluginReply reply);

  std::function<GtkWindow*()> parent_;
};

}  // namespace lumen::shell
