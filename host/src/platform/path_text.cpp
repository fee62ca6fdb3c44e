#include "platform/path_text.hpp"

namespace lumen::platform {

namespace {

// Drops trailing separators and trailing "." components, keeping a leading "/"
// and a lone leading ".".
std::string_view trim_tail(std::string_view path) {
  for (;;) {
    const std::size_t before = path.size();
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    if (path == "/.") return path.substr(0, 1);
    if (path.size() > 2 && path.substr(path.size() - 2) == "/.") path.remove_suffix(2);
    if (path.empty()) return path;
    if (path.size() == before) return path;
  }
}

}  // namespace

std::string_view without_trailing_separators(std::string_view path) { return trim_tail(path); }

std::optional<std::string_view> final_component(std::string_view path) {
  const std::string_view trimmed = trim_tail(path);
  if (trimmed.empty() || trimmed == "/" || trimmed == ".") return std::nullopt;
  const std::size_t slash = trimmed.find_last_of('/');
  const std::string_view last = slash == std::string_view::npos ? trimmed : trimmed.substr(slash + 1);
  if (last.empty() || last == "..") return std::nullopt;
  return last;
}

std::optional<std::string_view> name_extension(std::string_view name) {
  if (name == "..") return std::nullopt;
  const std::size_t dot = name.find_last_of('.');
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  return name.substr(dot + 1);
}

std::optional<std::string> parent_path(std::string_view path) {
  std::string_view trimmed = trim_tail(path);
  if (trimmed.empty() || trimmed == "/") return std::nullopt;
  const std::size_t slash = trimmed.find_last_of('/');
  if (slash == std::string_view::npos) return std::string();
  std::string_view parent = trimmed.substr(0, slash);
  if (parent.empty()) return std::string("/");
  parent = trim_tail(parent);
  if (parent.empty()) return std::string("/");
  return std::string(parent);
}

std::string join_path(std::string_view folder, std::string_view name) {
  if (!name.empty() && name.front() == '/') return std::string(name);
  std::string joined(folder);
  if (!joined.empty() && joined.back() != '/') joined.push_back('/');
  joined.append(name);
  return joined;
}

}  // namespace lumen::platform
