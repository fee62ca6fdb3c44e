#pragma once

#include <string>

#include "core/result.hpp"

namespace lumen::platform {

// The per-installation secret that the interface's encrypted storage derives its
// key from: 32 random bytes, kept base64-encoded in a 0600 file under the
// configuration folder, created on first start.
Result<std::string> load_or_create_storage_key(const std::string& config_folder);

}  // namespace lumen::platform
