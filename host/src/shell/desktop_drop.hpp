#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace lumen::shell {

// Takes files dragged onto the view from other programs before the web view
// sees them and reports them as the window's drag events (enter, over, drop,
// leave) with absolute paths and the pointer position. Drags that start in the
// page itself are left to the web view.
class DesktopDrop {
 public:
  using Emit = std::function<void(const std::string& event, const nlohmann::json& payload)>;

  explicit DesktopDrop(Emit emit) : emit_(std::move(emit)) {}
  void attach(GtkWidget* view);

 private:
  static gboolean on_motion(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time, gpointer self);
  static gboolean on_drop(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time, gpointer self);
  static void on_leave(GtkWidget* widget, GdkDragContext* context, guint time, gpointer self);
  static void on_data(GtkWidget* widget, GdkDragContext* context, gint x, gint y, GtkSelectionData* data, guint info,
                      guint time, gpointer self);

  bool is_desktop_file_drag(GtkWidget* widget, GdkDragContext* context) const;
  void cancel_pending_leave();
  void finish_leave();

  Emit emit_;
  GdkDragContext* active_ = nullptr;  // the desktop drag being tracked
  bool entered_ = false;
  bool dropping_ = false;
  guint pending_leave_ = 0;
  int x_ = 0;
  int y_ = 0;
};

// file:// URIs of a text/uri-list as local paths; other schemes are skipped.
std::vector<std::string> paths_from_uri_list(const std::vector<std::string>& uris);

}  // namespace lumen::shell
