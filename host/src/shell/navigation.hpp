#pragma once

#include <webkit2/webkit2.h>

namespace lumen::shell {

// Keeps the main view on the app origin, sends web links to the system browser,
// opens result media in a window of its own, refuses every other new window.
void attach_navigation_policy(WebKitWebView* view, GtkWindow* owner);

// Downloads land in the download folder under the suggested name's base name, never overwriting.
void attach_download_policy(WebKitWebContext* context);

}  // namespace lumen::shell
