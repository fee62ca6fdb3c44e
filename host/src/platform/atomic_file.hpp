#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/result.hpp"

namespace lumen::platform {

// What went wrong, so each caller can put its own prefix on it.
enum class AtomicWriteStage { Create, Write };

struct AtomicWriteFailure {
  AtomicWriteStage stage;
  std::string os_error;
};

// Writes `content` to a temporary file beside `path`, flushes it to disk and
// renames it onto `path`: a failure at any step leaves an earlier file intact.
// The new file keeps the mode of the file it replaces (else 0666 less the umask).
// Answers an empty optional on success.
std::optional<AtomicWriteFailure> write_file_atomically(const std::string& path, std::string_view content);

// The folder part of a path ("a/b/c.json" -> "a/b", "/c.json" -> "/"); empty when it has none.
std::string parent_folder(const std::string& path);

}  // namespace lumen::platform
