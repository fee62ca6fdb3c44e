#pragma once

#include <optional>
#include <string>

#include "core/result.hpp"
#include "platform/file_status.hpp"
#include "platform/unique_fd.hpp"

namespace lumen::platform {

// "not a regular file (named pipe)" for a pipe, socket or device; nothing for a
// regular file, a folder or a link. Reading or writing such a thing can wait for
// ever (a pipe without a writer) or never end (a device), so commands refuse it.
std::optional<std::string> special_file_text(const FileStatus& status);

struct OpenedFile {
  UniqueFd fd;
  FileStatus status;  // of the opened descriptor, not of the name
};

// Opens without ever waiting: O_NONBLOCK (so a pipe without a writer or a device
// does not hold the thread), then the descriptor itself is looked at, so a name
// swapped meanwhile changes nothing. A pipe, socket or device is refused with
// special_file_text; a folder is opened (reading it then fails with EISDIR).
// Errors are os error texts. `path` must not hold a NUL byte.
Result<OpenedFile> open_for_reading(const std::string& path);

// The same rule for writing: creates the file when missing (`mode` for a new one),
// does not truncate, and refuses anything but a regular file.
Result<OpenedFile> open_for_writing(const std::string& path, unsigned mode);

}  // namespace lumen::platform
