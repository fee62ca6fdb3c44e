#pragma once

#include <string>

#include "core/result.hpp"

namespace lumen::platform {

// Whole file as bytes; the error is the os error text ("Is a directory (os error 21)").
// A pipe, socket or device is refused at once (special_file_text), never waited on.
Result<std::string> read_whole_file(const std::string& path);

// True when something (file, folder, link target) exists at path.
bool path_exists(const std::string& path);

}  // namespace lumen::platform
