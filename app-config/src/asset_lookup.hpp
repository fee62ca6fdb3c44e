#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "embedded_assets.hpp"

namespace lumen {

struct ServedAsset {
  std::string path;       // the asset that answered
  std::string mime_type;  // by extension
  std::string body;       // decompressed
};

// The asset for a request path: the path itself, else path + ".html", else
// path + "/index.html", else "index.html". Query and fragment are ignored.
const assets::EmbeddedAsset* find_asset(std::span<const assets::EmbeddedAsset> assets, std::string_view request_path);

// Decompresses an asset; nullopt when its data is corrupt.
std::optional<std::string> decompress_asset(const assets::EmbeddedAsset& asset);

std::string mime_type_for(std::string_view path);

}  // namespace lumen
