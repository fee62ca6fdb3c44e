#include "shell/desktop_drop.hpp"

namespace lumen::shell {

namespace {

GdkAtom uri_list_atom() { return gdk_atom_intern_static_string("text/uri-list"); }

nlohmann::json position(int x, int y) { return {{"x", x}, {"y", y}}; }

}  // namespace

std::vector<std::string> paths_from_uri_list(const std::vector<std::string>& uris) {
  std::vector<std::string> paths;
  for (const auto& uri : uris) {
    gchar* path = g_filename_from_uri(uri.c_str(), nullptr, nullptr);
    if (path != nullptr) {
      paths.emplace_back(path);
      g_free(path);
    }
  }
  return paths;
}

void DesktopDrop::attach(GtkWidget* view) {
  // Connected before the web view's own class handlers run; answering TRUE keeps
  // a desktop drag away from the page.
  g_signal_connect(view, "drag-motion", G_CALLBACK(on_motion), this);
  g_signal_connect(view, "drag-drop", G_CALLBACK(on_drop), this);
  g_signal_connect(view, "drag-leave", G_CALLBACK(on_leave), this);
  g_signal_connect(view, "drag-data-received", G_CALLBACK(on_data), this);
}

bool DesktopDrop::is_desktop_file_drag(GtkWidget* widget, GdkDragContext* context) const {
  if (gtk_drag_get_source_widget(context) == widget) return false;  // a drag inside the page
  for (GList* target = gdk_drag_context_list_targets(context); target != nullptr; target = target->next) {
    if (GDK_POINTER_TO_ATOM(target->data) == uri_list_atom()) return true;
  }
  return false;
}

gboolean DesktopDrop::on_motion(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time,
                                gpointer self_ptr) {
  auto* self = static_cast<DesktopDrop*>(self_ptr);
  if (!self->is_desktop_file_drag(widget, context)) return FALSE;
  self->cancel_pending_leave();  // GTK sends leave before drop and between widgets; it was not a real leave
  self->x_ = x;
  self->y_ = y;
  gdk_drag_status(context, GDK_ACTION_COPY, time);
  if (self->active_ != context) {
    self->active_ = context;
    self->entered_ = false;
    self->dropping_ = false;
    gtk_drag_get_data(widget, context, uri_list_atom(), time);  // "enter" is sent once the paths arrive
  } else if (self->entered_) {
    self->emit_("lumen://drag-over", {{"type", "over"}, {"position", position(x, y)}});
  }
  return TRUE;
}

gboolean DesktopDrop::on_drop(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time,
                              gpointer self_ptr) {
  auto* self = static_cast<DesktopDrop*>(self_ptr);
  if (!self->is_desktop_file_drag(widget, context)) return FALSE;
  self->cancel_pending_leave();
  self->active_ = context;
  self->dropping_ = true;
  self->x_ = x;
  self->y_ = y;
  gtk_drag_get_data(widget, context, uri_list_atom(), time);
  return TRUE;
}

void DesktopDrop::on_leave(GtkWidget* widget, GdkDragContext* context, guint, gpointer self_ptr) {
  auto* self = static_cast<DesktopDrop*>(self_ptr);
  if (!self->is_desktop_file_drag(widget, context) || self->active_ != context) return;
  // A drop is preceded by a leave; wait a moment to see whether a drop follows.
  self->cancel_pending_leave();
  self->pending_leave_ = g_timeout_add(
      50,
      [](gpointer data) -> gboolean {
        auto* drop = static_cast<DesktopDrop*>(data);
        drop->pending_leave_ = 0;
        drop->finish_leave();
        return G_SOURCE_REMOVE;
      },
      self);
  g_signal_stop_emission_by_name(widget, "drag-leave");
}

void DesktopDrop::cancel_pending_leave() {
  if (pending_leave_ == 0) return;
  g_source_remove(pending_leave_);
  pending_leave_ = 0;
}

void DesktopDrop::finish_leave() {
  if (dropping_) return;
  if (entered_) emit_("lumen://drag-leave", {{"type", "leave"}});
  active_ = nullptr;
  entered_ = false;
}

void DesktopDrop::on_data(GtkWidget* widget, GdkDragContext* context, gint, gint, GtkSelectionData* data, guint,
                          guint time, gpointer self_ptr) {
  auto* self = static_cast<DesktopDrop*>(self_ptr);
  if (!self->is_desktop_file_drag(widget, context)) return;
  g_signal_stop_emission_by_name(widget, "drag-data-received");

  std::vector<std::string> uris;
  if (gchar** list = gtk_selection_data_get_uris(data)) {
    for (gchar** uri = list; *uri != nullptr; ++uri) uris.emplace_back(*uri);
    g_strfreev(list);
  }
  const nlohmann::json paths = paths_from_uri_list(uris);

  if (self->dropping_) {
    if (!self->entered_) self->emit_("lumen://drag-enter", {{"type", "enter"}, {"paths", paths}, {"position", position(self->x_, self->y_)}});
    self->emit_("lumen://drag-drop", {{"type", "drop"}, {"paths", paths}, {"position", position(self->x_, self->y_)}});
    gtk_drag_finish(context, TRUE, FALSE, time);
    self->active_ = nullptr;
    self->entered_ = false;
    self->dropping_ = false;
    return;
  }
  if (!self->entered_) {
    self->entered_ = true;
    self->emit_("lumen://drag-enter", {{"type", "enter"}, {"paths", paths}, {"position", position(self->x_, self->y_)}});
  }
}

}  // namespace lumen::shell
