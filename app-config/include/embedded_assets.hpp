#pragma once

#include <cstddef>
#include <span>

namespace lumen::assets {

// One file of the built interface, stored brotli-compressed.
struct EmbeddedAsset {
  const char* path;  // "/index.html", "/assets/index.js", ...
  const unsigned char* data;
  std::size_t compressed_size;
  std::size_t original_size;
};

std::span<const EmbeddedAsset> embedded_assets();

// "'sha256-<base64>'" for each script file, for a content security policy (none is sent).
std::span<const char* const> script_hashes();

}  // namespace lumen::assets
