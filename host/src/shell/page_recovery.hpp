#pragma once

#include <webkit2/webkit2.h>

namespace lumen::shell {

// When the web process ends under the page (a crash, or the memory limit), logs why
// and loads the page again, so the user gets the program back with the graph its
// storage kept. A page that keeps failing right after each reload is left alone.
void attach_page_recovery(WebKitWebView* view);

}  // namespace lumen::shell
