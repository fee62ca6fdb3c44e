#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string_view>

#include "dispatch/plugin.hpp"

namespace lumen::shell {

// What a plugin may ask of the shell once it runs.
struct PluginHost {
  std::function<GtkWindow*()> main_window;
};

// Builds the plugin the application context registers under `name`; nullptr for a name the shell has no plugin for.
std::unique_ptr<Plugin> make_plugin(std::string_view name, const PluginHost& host);

}  // namespace lumen::shell
