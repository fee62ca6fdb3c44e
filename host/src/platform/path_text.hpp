#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lumen::platform {

// Rules on path text alone (nothing is looked up on disk). Separators are "/";
// repeated separators and "." components are ignored, as the system does.

// The path without trailing "/" and "/." ("a/b" for "a/b/./"), so that it names
// the entry itself: "link/" resolves through the link, "link" does not.
std::string_view without_trailing_separators(std::string_view path);

// The last component: "b" for "a/b" and "a/b/", none for "/", "", "." and a
// path ending in "..".
std::optional<std::string_view> final_component(std::string_view path);

// Text after the last "." of a file name; none when the name has no ".", when
// its only "." is the first character (".bashrc") or when it is "..".
// A name ending in "." has an empty extension.
std::optional<std::string_view> name_extension(std::string_view name);

// The path without its last component: "a" for "a/b" and "a/b/", "/" for "/a",
// "" for "a"; none for "/" and "".
std::optional<std::string> parent_path(std::string_view path);

// `name` under `folder`: an absolute name stands alone; a "/" is put between
// them unless the folder is empty or already ends with one.
std::string join_path(std::string_view folder, std::string_view name);

}  // namespace lumen::platform
