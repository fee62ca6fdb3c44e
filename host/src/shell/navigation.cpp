#include "shell/navigation.hpp"

#include <string>

#include "platform/download_target.hpp"
#include "platform/xdg_paths.hpp"
#include "shell/app_scheme.hpp"

namespace lumen::shell {

namespace {

bool has_scheme(const char* uri, const char* scheme) {
  return uri != nullptr && g_str_has_prefix(uri, scheme);
}

bool is_web_uri(const char* uri) { return has_scheme(uri, "http://") || has_scheme(uri, "https://"); }

bool is_media_uri(const char* uri) {
  return has_scheme(uri, "data:image/") || has_scheme(uri, "data:video/") || has_scheme(uri, "data:audio/") ||
         has_scheme(uri, "blob:");
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    // Frames may hold data:, blob: and about: documents; nothing loads from the web or disk.
    if (is_app_uri(uri) || has_scheme(uri, "data:") || has_scheme(uri, "blob:") || has_scheme(uri, "about:")) {
      return FALSE;
    }
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
    auto* response_decision = WEBKIT_RESPONSE_POLICY_DECISION(decision);
    if (webkit_response_policy_decision_is_main_frame_main_resource(response_decision)) {
      const char* uri = webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(response_decision));
      if (!is_app_uri(uri)) {  // the main view never leaves the app origin
        webkit_policy_decision_ignore(decision);
        return TRUE;
      }
    }
    return FALSE;
  }
  return FALSE;
}

// A media window shares the page's web process (blob: addresses live there) but
// its page is not the app page, so the bridge refuses everything it sends.
GtkWidget* on_create(WebKitWebView* view, WebKitNavigationAction* action, gpointer owner) {
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (is_web_uri(uri)) {
    GError* error = nullptr;
    if (!g_app_info_launch_default_for_uri(uri, nullptr, &error)) {
      g_warning("could not open %s in the browser: %s", uri, error != nullptr ? error->message : "unknown");
      g_clear_error(&error);
    }
    return nullptr;
  }
  if (!is_media_uri(uri)) return nullptr;

  GtkWidget* popup_view = webkit_web_view_new_with_related_view(view);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Lumenweave Studio");
  gtk_window_set_default_size(GTK_WINDOW(window), 960, 720);
  gtk_window_set_transient_for(GTK_WINDOW(window), GTK_WINDOW(owner));
  gtk_container_add(GTK_CONTAINER(window), popup_view);
  g_signal_connect(popup_view, "ready-to-show", G_CALLBACK(+[](WebKitWebView* shown, gpointer) {
                     gtk_widget_show_all(gtk_widget_get_toplevel(GTK_WIDGET(shown)));
                   }),
                   nullptr);
  g_signal_connect(popup_view, "close", G_CALLBACK(+[](WebKitWebView* closing, gpointer) {
                     gtk_widget_destroy(gtk_widget_get_toplevel(GTK_WIDGET(closing)));
                   }),
                   nullptr);
  // The popup may show media only; it never navigates anywhere else.
  g_signal_connect(popup_view, "decide-policy",
                   G_CALLBACK(+[](WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                  gpointer) -> gboolean {
                     if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
                       webkit_policy_decision_ignore(decision);
                       return TRUE;
                     }
                     if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
                     WebKitNavigationAction* nav = webkit_navigation_policy_decision_get_navigation_action(
                         WEBKIT_NAVIGATION_POLICY_DECISION(decision));
                     const char* target = webkit_uri_request_get_uri(webkit_navigation_action_get_request(nav));
                     if (is_media_uri(target)) return FALSE;
                     webkit_policy_decision_ignore(decision);
                     return TRUE;
                   }),
                   nullptr);
  g_signal_connect(popup_view, "create", G_CALLBACK(+[](WebKitWebView*, WebKitNavigationAction*, gpointer) -> GtkWidget* {
                     return nullptr;
                   }),
                   nullptr);
  return popup_view;
}

gboolean on_decide_destination(WebKitDownload* download, gchar* suggested, gpointer) {
  const std::string target = platform::download_target(platform::download_folder(), suggested != nullptr ? suggested : "");
  gchar* uri = g_filename_to_uri(target.c_str(), nullptr, nullptr);
  webkit_download_set_allow_overwrite(download, FALSE);
  webkit_download_set_destination(download, uri);
  g_free(uri);
  return TRUE;
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer) {
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), nullptr);
}

}  // namespace

void attach_navigation_policy(WebKitWebView* view, GtkWindow* owner) {
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
  g_signal_connect(view, "create", G_CALLBACK(on_create), owner);
}

void attach_download_policy(WebKitWebContext* context) {
  g_signal_connect(context, "download-started", G_CALLBACK(on_download_started), nullptr);
}

}  // namespace lumen::shell
