#pragma once

#include <map>
#include <string>

namespace lumen::shell {

struct PlatformRecord {
  std::string os;
  std::string sep;
  std::string default_storage_base;
  std::string storage_key;
  // Test build only: service name -> base of its local fake; empty in the shipped program.
  std::map<std::string, std::string> service_bases;
};

// The script the shell puts into app pages at document start, top frame only:
// the platform record, the command bridge (window.__LUMEN_IPC__) and the dialog
// script that routes alert and confirm to the native dialogs.
std::string page_bootstrap_script(const std::string& bridge_token, const PlatformRecord& platform);

// The name of the script message handler the bridge posts to.
constexpr const char* kBridgeHandlerName = "lumenIpc";

}  // namespace lumen::shell
