#include "asset_lookup.hpp"

#include <brotli/decode.h>

#include <cstdint>

namespace lumen {

namespace {

const assets::EmbeddedAsset* exact(std::span<const assets::EmbeddedAsset> assets, std::string_view path) {
  for (const auto& asset : assets) {
    if (path == asset.path) return &asset;
  }
  return nullptr;
}

bool ends_with(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace

const assets::EmbeddedAsset* find_asset(std::span<const assets::EmbeddedAsset> assets,
                                        std::string_view request_path) {
  std::string path(request_path.substr(0, request_path.find_first_of("?#")));
  if (path.empty() || path.front() != '/') path.insert(path.begin(), '/');
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();

  if (const auto* hit = exact(assets, path)) return hit;
  if (const auto* hit = exact(assets, trimmed + ".html")) return hit;
  if (const auto* hit = exact(assets, (trimmed == "/" ? std::string() : trimmed) + "/index.html")) return hit;
  return exact(assets, "/index.html");
}

std::optional<std::string> decompress_asset(const assets::EmbeddedAsset& asset) {
  std::string out(asset.original_size, '\0');
  size_t size = out.size();
  const auto status = BrotliDecoderDecompress(asset.compressed_size, asset.data, &size,
                                              reinterpret_cast<std::uint8_t*>(out.data()));
  if (status != BROTLI_DECODER_RESULT_SUCCESS || size != asset.original_size) return std::nullopt;
  return out;
}

std::string mime_type_for(std::string_view path) {
  struct Entry {
    std::string_view extension;
    std::string_view type;
  };
  static constexpr Entry kTypes[] = {
      {".html", "text/html"},        {".js", "text/javascript"},   {".mjs", "text/javascript"},
      {".css", "text/css"},          {".json", "application/json"}, {".svg", "image/svg+xml"},
      {".png", "image/png"},         {".jpg", "image/jpeg"},       {".jpeg", "image/jpeg"},
      {".webp", "image/webp"},       {".ico", "image/x-icon"},     {".woff2", "font/woff2"},
      {".woff", "font/woff"},        {".wasm", "application/wasm"}, {".txt", "text/plain"},
  };
  for (const auto& entry : kTypes) {
    if (ends_with(path, entry.extension)) return std::string(entry.type);
  }
  return "application/octet-stream";
}

}  // namespace lumen
