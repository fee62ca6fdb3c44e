#pragma once

#include <string>

#include "core/result.hpp"

namespace lumen::platform {

// Copies a regular file's content and permission bits onto `dest`, replacing
// what is there. When `dest` already is `source` (the same file under another
// name, or the same name) nothing is written, so the content is kept.
Result<Unit> copy_file_contents(const std::string& source, const std::string& dest);

// The system's rename: replaces an existing file at `dest`; fails across volumes.
Result<Unit> rename_replacing(const std::string& source, const std::string& dest);

enum class NoReplaceOutcome { Renamed, TargetExists, Failed };

struct NoReplaceResult {
  NoReplaceOutcome outcome;
  std::string os_error;  // for Failed
};

// Renames without ever replacing anything at `dest`, also when another program
// creates it at the same moment.
NoReplaceResult rename_no_replace(const std::string& source, const std::string& dest);

// The road of rename_no_replace on file systems without an exclusive rename:
// `dest` is claimed first by an operation that itself fails when the name is
// taken (a hard link for a file, an empty folder replaced by the rename for a folder).
NoReplaceResult rename_by_claiming(const std::string& source, const std::string& dest);

// Removes a folder and everything in it without following links inside it.
Result<Unit> remove_tree(const std::string& path);

// Removes one name (a file or a link, never what a link points to).
Result<Unit> remove_name(const std::string& path);

}  // namespace lumen::platform
