#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "embedded_assets.hpp"

namespace lumen {

struct WindowRecord {
  std::string label;
  std::string url;
  std::string title;
  int width;
  int height;
  int min_width;
  int min_height;
  bool center;
  bool resizable;
  bool maximizable;
  bool minimizable;
  bool closable;
  bool decorations;
  bool visible;
  bool focus;
  bool fullscreen;
  bool maximized;
  bool always_on_top;
  bool drag_drop_enabled;  // the host takes desktop file drops
};

// The plugin configuration carried by the context ("http" belongs to no registered plugin).
struct PluginConfigEntry {
  std::string plugin;
  bool enabled;
  std::vector<std::string> scope;
};

struct Capability {
  std::string identifier;
  std::vector<std::string> windows;
  std::vector<std::string> commands;  // "plugin:<plugin>|<command>"
};

struct AppContext {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::string package_name;
  std::string package_description;
  std::string package_authors;
  std::string dev_url;
  std::string frontend_dist;
  std::vector<std::string> bundle_icons;
  std::vector<WindowRecord> windows;
  std::vector<PluginConfigEntry> plugins;
  std::vector<std::string> registered_plugins;  // the shell's plugins, in registration order: the one list
  Capability capability;
  std::span<const assets::EmbeddedAsset> assets;
  std::span<const char* const> script_hashes;
  std::span<const std::uint8_t> window_icon_rgba;  // 32 x 32 RGBA
};

// Assembles the context; takes nothing from the environment, the disk or the command line.
AppContext build_app_context();

}  // namespace lumen
