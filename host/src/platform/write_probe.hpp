#pragma once

#include <string>

#include "core/result.hpp"

namespace lumen::platform {

// Whether a new file can be created in `folder`. The probe never opens an
// existing name and never follows a link, and leaves nothing behind.
Result<Unit> probe_folder_write(const std::string& folder);

}  // namespace lumen::platform
