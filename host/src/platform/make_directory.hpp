#pragma once

#include <string>

#include "core/result.hpp"

namespace lumen::platform {

// Creates the folder; with `with_parents`, every missing parent too, and an
// existing folder is success. The error is the os error text.
Result<Unit> make_directory(const std::string& path, bool with_parents);

}  // namespace lumen::platform
