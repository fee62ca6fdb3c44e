#pragma once

#include <string>

namespace lumen::platform {

// The system's message for an error number, as "<message> (os error N)".
std::string os_error_text(int error_number);

// os_error_text for the current errno.
std::string last_os_error_text();

}  // namespace lumen::platform
