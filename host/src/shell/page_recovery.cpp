#include "shell/page_recovery.hpp"

#include <cstdio>

namespace lumen::shell {

namespace {

// More than this many endings within the window means reloading does not help.
constexpr int kMaxReloads = 3;
constexpr gint64 kWindowMicroseconds = 60 * G_USEC_PER_SEC;

struct Recovery {
  int recent = 0;
  gint64 window_start = 0;
};

const char* reason_text(WebKitWebProcessTerminationReason reason) {
  switch (reason) {
    case WEBKIT_WEB_PROCESS_CRASHED:
      return "crashed";
    case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT:
      return "exceeded its memory limit";
    case WEBKIT_WEB_PROCESS_TERMINATED_BY_API:
      return "was ended by the program";
  }
  return "ended for an unknown reason";
}

void on_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer data) {
  auto* recovery = static_cast<Recovery*>(data);
  std::fprintf(stderr, "web process %s\n", reason_text(reason));
  std::fflush(stderr);
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;

  const gint64 now = g_get_monotonic_time();
  if (now - recovery->window_start > kWindowMicroseconds) {
    recovery->window_start = now;
    recovery->recent = 0;
  }
  if (++recovery->recent > kMaxReloads) {
    std::fprintf(stderr, "web process ended %d times within a minute; not reloading the page again\n", recovery->recent);
    std::fflush(stderr);
    return;
  }
  std::fprintf(stderr, "reloading the page\n");
  std::fflush(stderr);
  webkit_web_view_reload(view);
}

}  // namespace

void attach_page_recovery(WebKitWebView* view) {
  auto* recovery = new Recovery();
  g_signal_connect_data(view, "web-process-terminated", G_CALLBACK(on_terminated), recovery,
                        +[](gpointer data, GClosure*) { delete static_cast<Recovery*>(data); }, GConnectFlags{});
}

}  // namespace lumen::shell
